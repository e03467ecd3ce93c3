// print-order PROJECT.tqp [--order] [--ca CA.pem]
// Runs the print-order launch on a project offscreen as the program does, with the user's settings and
// folders: the plotter PDF in the export folder, the order window and its price-list request to the print
// server that the settings name. Prints the quote as the window shows it; with --order gives both consents,
// sends the order and prints the shop link or the message. --ca trusts a further certificate authority for
// this run only. Exits 0 on success.
#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <cstdio>

#include "services/globalneunit.h"
#include "services/http_manager.h"
#include "services/zleceniewydruku.h"
#include "ui/formmanager.h"
#include "ui/formzleceniewydruku.h"
#include "ui/programstart.h"
#include "ui/tuidialogs.h"

#include "offscreen_tool.h"
#include "tool_files.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: print-order PROJECT.tqp [--order] [--ca CA.pem]\n");
    return 2;
}

bool TrustAuthority(const QString& file)
{
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(file);
    if (authorities.isEmpty())
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(config);
    return true;
}

void PrintQuote(const TFormZlecenieWydruku& w)
{
    for (const auto& [caption, value] : w.Wycena())
        std::printf("%s %s\n", qPrintable(caption), qPrintable(value));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        return Usage();
    const QString project = QFileInfo(args[1]).absoluteFilePath();
    bool order = false;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--order")) {
            order = true;
        } else if (args[i] == QLatin1String("--ca") && i + 1 < args.size()) {
            if (!TrustAuthority(args[++i])) {
                std::fprintf(stderr, "print-order: no certificate in %s\n", qPrintable(args[i]));
                return 2;
            }
        } else {
            return Usage();
        }
    }

    if (const QString problem = InputProblem(project, kProjectFileMaxBytes); !problem.isEmpty()) {
        std::fprintf(stderr, "print-order: cannot read the project %s: %s\n", qPrintable(project), qPrintable(problem));
        return 1;
    }

    // What the windows would show goes to standard output, beside the quote.
    QuietDialogs dialogs(stdout);
    SetUiDialogs(&dialogs);
    CreateProgramObjects();
    CreateWindows();
    int result = 1;
    if (FormManager->OtworzPlik(false, false, project, false)) {
        std::printf("print server: %s\n", qPrintable(gPrintServerHost));
        bool quoted = false;
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            TFormZlecenieWydruku& w = *FormZlecenieWydruku;
            if (quoted || !w.isVisible() || !w.ButtonZamknij->isEnabled())
                return;
            quoted = true;
            std::printf("PDF: %s\n", qPrintable(w.PlikPdf));
            PrintQuote(w);
            result = 0;
            if (order) {
                w.HTMLCheckBoxZgoda1->Box->click();
                w.HTMLCheckBoxZgoda2->Box->click();
                w.ButtonZamowWydruk->click();
                const QUrl shop = AdresSklepu(gHttpMsg);
                if (gHttpStatus == QLatin1String("OK") && !shop.isEmpty())
                    std::printf("link: %s\n", qPrintable(shop.toString()));
                else
                    result = 1;
            }
            w.ButtonZamknij->click();
        });
        driver.start();
        FormManager->FormatA31Click();
        if (!quoted)
            std::fprintf(stderr, "print-order: no quote was shown\n");
    }
    FormManager->hide();
    DestroyWindows();
    DestroyProgramObjects();
    SetUiDialogs(nullptr);
    return result;
}
