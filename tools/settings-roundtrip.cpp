// settings-roundtrip IN.tqp OUT.tqp [--mode N]
// Opens IN as the program opens a project, shows the chart settings window offscreen in mode N (2 without it),
// presses "OK" without touching anything and saves the project to OUT. What differs between IN and OUT is what
// the window changes in a project the user never edited.
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "project/tq_trivoletprojekt.h"
#include "ui/formmanager.h"
#include "ui/formustawienia.h"
#include "ui/programstart.h"
#include "ui/tuidialogs.h"

// Fontconfig and the toolkits keep their caches to the end; in a sanitizer build they are no leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libpango\nleak:libpangoft2\nleak:libpangocairo\nleak:libglib\n"
           "leak:libgobject\nleak:libharfbuzz\nleak:libcairo\nleak:libQt6Core\nleak:libQt6Gui\n"
           "leak:libQt6Widgets\nleak:libicu\nleak:libpoppler\nleak:libdbus\n";
}

namespace {

// Every message goes to the error output; the window must never wait for a user.
class ConsoleDialogs : public TUiDialogs {
public:
    int Messages = 0;
    void Message(const QString& text) override
    {
        ++Messages;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    TAnswer Question(const QString& text, const QString&) override
    {
        std::fprintf(stderr, "question (answered No): %s\n", qPrintable(text));
        return TAnswer::No;
    }
    QString OpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFile(const QString&, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    bool OpenUrl(const QUrl&) override { return false; }
    int ChooseOption(const QString& title, const QString&, const QStringList&) override
    {
        std::fprintf(stderr, "choice (cancelled): %s\n", qPrintable(title));
        return -1;
    }
};

int Usage()
{
    std::fprintf(stderr, "usage: settings-roundtrip IN.tqp OUT.tqp [--mode N]\n");
    return 2;
}

void Settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// Opens, presses "OK", saves; 0 when the window accepted and the project was saved.
int RoundTrip(const QString& in, const QString& out, int mode)
{
    if (!FormManager->OtworzPlik(false, false, in, false))
        return 1;
    FormUstawienia->UstawTryb(mode);
    FormUstawienia->UstawProjekt(gTrivoletProjekt);
    FormUstawienia->show();
    Settle();
    FormUstawienia->AdvGlowButtonOK->click();
    Settle();
    if (FormUstawienia->isVisible()) {
        std::fprintf(stderr, "settings-roundtrip: the window refused \"OK\"\n");
        FormUstawienia->done(0);
        return 1;
    }
    return FormManager->ZapiszPlik(false, out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of its own: the tool must neither read nor change the user's settings and folders.
    QTemporaryDir home;
    if (home.isValid()) {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    }
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    int mode = 2;
    if (args.size() == 5 && args[3] == QLatin1String("--mode")) {
        bool ok = false;
        mode = args[4].toInt(&ok);
        if (!ok || mode < 2 || mode > 7 || mode == 6)
            return Usage();
    } else if (args.size() != 3) {
        return Usage();
    }

    ConsoleDialogs dialogs;
    SetUiDialogs(&dialogs);
    CreateProgramObjects();
    CreateWindows();
    const int result = RoundTrip(QFileInfo(args[1]).absoluteFilePath(), QFileInfo(args[2]).absoluteFilePath(), mode);
    FormManager->hide();
    DestroyWindows();
    DestroyProgramObjects();
    SetUiDialogs(nullptr);
    return result;
}
