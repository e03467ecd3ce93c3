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

#include "offscreen_tool.h"
#include "tool_files.h"

namespace {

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
    if (const QString problem = InputProblem(in, kProjectFileMaxBytes); !problem.isEmpty()) {
        std::fprintf(stderr, "settings-roundtrip: cannot read %s: %s\n", qPrintable(in), qPrintable(problem));
        return 1;
    }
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
    QTemporaryDir home;
    OffscreenWithOwnHome(home);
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

    QuietDialogs dialogs;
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
