// Developer tool: draws a project file through the renderer.
//   chart-render PROJECT.tqp OUT.pdf|OUT.png|OUT.jpg [--plotter] [--photo-threads N]
//   chart-render PROJECT.tqp --preview OUT.jpg [--photo-threads N]
// --photo-threads sets how many threads cut photos (default one a core).
// Prints the page size and the time taken; exits non-zero on failure.
#include "project/tq_filetemplates.h"
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "render/template_folder.h"
#include "render/tq_trivoletdraw.h"
#include "services/globalneunit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include "tool_files.h"

namespace {

// Argument errors return 2, while failures in reading, drawing or writing return 1, so a caller
// can tell a bad command line from a bad run.
int Usage()
{
    std::fprintf(stderr, "usage: chart-render PROJECT.tqp OUT.pdf|OUT.png|OUT.jpg [--plotter] [--photo-threads N]\n"
                         "       chart-render PROJECT.tqp --preview OUT.jpg [--photo-threads N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    constexpr int kMaxPhotoThreads = 256;
    // --photo-threads may stand anywhere, so it and its value are taken out first to fix the
    // positions of the rest: "p.tqp --photo-threads 4 out.png" leaves [p.tqp, out.png]. Only the
    // first occurrence is removed, so a repeated flag stays in args and is refused by the checks
    // below.
    if (const qsizetype at = args.indexOf(QStringLiteral("--photo-threads")); at >= 0) {
        bool number = false;
        // A flag with nothing after it gives threads 0 and number false, so it falls to Usage just
        // as a non-number or a value outside 1..256 does.
        const int threads = at + 1 < args.size() ? args[at + 1].toInt(&number) : 0;
        if (!number || threads < 1 || threads > kMaxPhotoThreads)
            return Usage();
        TQ_TrivoletDraw::PhotoCutThreads = threads;
        args.remove(at, 2);
    }
    // Two or three arguments remain: the project, then the output alone, the output and --plotter,
    // or --preview and its output.
    if (args.size() < 2 || args.size() > 3)
        return Usage();

    const QString projectFile = args[0];
    bool preview = false;
    bool plotter = false;
    QString outFile;
    if (args[1] == QLatin1String("--preview")) {
        if (args.size() != 3)
            return Usage();
        preview = true;
        outFile = args[2];
    } else {
        outFile = args[1];
        if (args.size() == 3) {
            if (args[2] != QLatin1String("--plotter"))
                return Usage();
            plotter = true;
        }
    }

    // The suffix, compared in lower case, picks mode 1 for pdf, 2 for png and 3 for jpg or jpeg. A
    // preview leaves mode at 0 and checks no suffix.
    int mode = 0;
    if (!preview) {
        const QString ext = QFileInfo(outFile).suffix().toLower();
        if (ext == QLatin1String("pdf"))
            mode = 1;
        else if (ext == QLatin1String("png"))
            mode = 2;
        else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
            mode = 3;
        else {
            std::fprintf(stderr, "chart-render: unknown output type: %s\n", qPrintable(outFile));
            return 2;
        }
        // --plotter is accepted only with PDF output, and with --preview it is never reached,
        // since args[2] is then the output file.
        if (plotter && mode != 1) {
            std::fprintf(stderr, "chart-render: --plotter needs a PDF output\n");
            return 2;
        }
    }

    // InputProblem runs before WczytajProjekt, so a file it objects to is refused with its reason
    // and never reaches the project reader.
    if (const QString problem = InputProblem(projectFile, kProjectFileMaxBytes); !problem.isEmpty()) {
        std::fprintf(stderr, "chart-render: cannot read the project %s: %s\n", qPrintable(projectFile),
                     qPrintable(problem));
        return 1;
    }
    TQ_TrivoletProjekt project;
    QString error;
    if (!WczytajProjekt(project, projectFile, true, false, &error)) {
        std::fprintf(stderr, "chart-render: cannot read the project %s: %s\n", qPrintable(projectFile),
                     qPrintable(error));
        return 1;
    }

    // As in the program: photos from the user's Multimedia folder, pictures from the built-in templates.
    SetProgramFolders(UserAppDataFolder(), UserDocumentsFolder());
    TQ_FileTemplates templates;
    templates.SetFolder(BuiltInTemplatesFolder());
    templates.SetPassphrase(gTemplatePassphrase);
    // Photo cuts go to a private folder of this run, removed at the end: nothing in the shared temporary folder
    // is trusted or written.
    QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("chart-render-XXXXXX")));
    // Without the working folder nothing is drawn, since GenerateView is handed its path for the
    // photo cuts.
    if (!work.isValid()) {
        std::fprintf(stderr, "chart-render: cannot make a working folder: %s\n", qPrintable(work.errorString()));
        return 1;
    }
    TQ_TrivoletDraw renderer;
    renderer.Templates = &templates;
    renderer.NoUpscale = false;
    SetRenderMessageHandler([](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
    QElapsedTimer timer;
    timer.start();
    // The timer covers GenerateView only, not the loading or the writing of the preview. In
    // preview mode the renderer gets an empty output path, and the image is written from
    // PreviewStream below.
    const bool ok = renderer.GenerateView(plotter, plotter ? QStringLiteral("AX") : QString(), &project,
                                          preview ? QString() : outFile, mode, work.path());
    const qint64 ms = timer.elapsed();
    if (!ok) {
        std::fprintf(stderr, "chart-render: failed: %s\n", qPrintable(renderer.LastError));
        return 1;
    }
    if (preview) {
        // A successful GenerateView may still leave PreviewStream unset; this is reported as a
        // failure rather than writing an empty file.
        if (!renderer.PreviewStream) {
            std::fprintf(stderr, "chart-render: no preview was drawn\n");
            return 1;
        }
        if (const QString problem = OutputProblem(outFile, *renderer.PreviewStream); !problem.isEmpty()) {
            std::fprintf(stderr, "chart-render: cannot write %s: %s\n", qPrintable(outFile), qPrintable(problem));
            return 1;
        }
    }
    // PointsToMm divided by ten gives the centimetre figures. The printed length is shown only for
    // plotter output.
    std::printf("page %.2f x %.2f pt (%.2f x %.2f cm)\n", renderer.PageWidth, renderer.PageHeight,
                PointsToMm(renderer.PageWidth) / 10, PointsToMm(renderer.PageHeight) / 10);
    if (plotter)
        std::printf("printed length %.2f cm\n", renderer.PrintedLength);
    std::printf("time %lld ms\n", static_cast<long long>(ms));
    return 0;
}
