// The developer tools given files that are no regular files, or none at all, as they name them on their
// command lines: an output is never replaced, and an input is refused with the readers' own reason.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "services/atomic_file.h"
#include "services/regular_file.h"
#include "services/utilfunction.h"
#include "support/special_files.h"

namespace {

struct ToolRun {
    int exitCode = -1;
    QString output; // standard output and error together
};

// Runs tool with the user's folders in home, whose settings name a print server that refuses at once.
ToolRun RunTool(const QString& tool, const QStringList& args, const QString& home)
{
    const QString config = QDir(home).filePath(".config/zelvort/Veltrana");
    QDir().mkpath(config);
    QFile ini(QDir(config).filePath("Veltrana.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Serwery]\nPrintServer=127.0.0.1:1\nWebServer=127.0.0.1:1\n");
    ini.close();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", QDir(home).filePath(".config"));
    env.insert("TMPDIR", home);
    env.remove("XDG_DOCUMENTS_DIR");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VELTRANA_BIN_DIR "/") + tool, args);
    ToolRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// A project of every default beside the GEDCOM file of one person, in folder.
struct Inputs {
    QString project;
    QString gedcom;
};

Inputs MakeInputs(const QString& folder)
{
    Inputs inputs{QDir(folder).filePath("in.tqp"), QDir(folder).filePath("jan.ged")};
    TQ_TrivoletProjekt project;
    EXPECT_TRUE(WczytajProjekt(project, QString(), true, true));
    EXPECT_TRUE(ZapiszProjekt(project, inputs.project, false));
    QFile ged(inputs.gedcom);
    EXPECT_TRUE(ged.open(QIODevice::WriteOnly));
    ged.write("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Kowalski/\n1 SEX M\n0 TRLR\n");
    return inputs;
}

enum class Node { Pipe, Device, LinkToPipe, Folder };

// The node made at path, and the kind it has to keep; an empty reason when made, else why it was not.
const char* MakeNode(Node node, const QString& path, mode_t* kind)
{
    const QByteArray name = QFile::encodeName(path);
    switch (node) {
    case Node::Pipe:
        *kind = S_IFIFO;
        return ::mkfifo(name.constData(), 0600) == 0 ? "" : "no pipe can be made here";
    case Node::Device:
        *kind = S_IFCHR;
        return MakeCharacterDevice(path);
    case Node::LinkToPipe: {
        *kind = S_IFIFO;
        const QString pipe = path + QStringLiteral(".pipe");
        if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0 || !QFile::link(pipe, path))
            return "no pipe or link can be made here";
        return "";
    }
    case Node::Folder:
        *kind = S_IFDIR;
        return QDir().mkpath(path) ? "" : "no folder can be made here";
    }
    return "unknown node";
}

} // namespace

// A tool once replaced a pipe or a device at its output path with the project or picture, and said it succeeded;
// run as the superuser it would replace the system's own devices so.
TEST(ToolFiles, OutputThatIsNoRegularFileIsLeftAsItIsWithTheReason)
{
    QTemporaryDir dir;
    const Inputs in = MakeInputs(dir.path());
    struct Tool {
        const char* name;
        const char* suffix;
        std::function<QStringList(const QString&)> args;
    };
    const Tool kTools[] = {
        {"chart-import", ".tqp", [&](const QString& out) { return QStringList{in.gedcom, "@I1@", out}; }},
        {"settings-roundtrip", ".tqp", [&](const QString& out) { return QStringList{in.project, out}; }},
        {"chart-render", ".pdf", [&](const QString& out) { return QStringList{in.project, out}; }},
        {"chart-render", ".png", [&](const QString& out) { return QStringList{in.project, out}; }},
        {"chart-render", ".jpg", [&](const QString& out) { return QStringList{in.project, "--preview", out}; }},
    };
    struct Kind {
        const char* name;
        Node node;
        int errnum;
    };
    const Kind kKinds[] = {
        {"pipe", Node::Pipe, ENODEV},
        {"character device", Node::Device, ENODEV},
        {"link to a pipe", Node::LinkToPipe, ENODEV},
        {"folder", Node::Folder, EISDIR},
    };
    int n = 0;
    for (const Tool& tool : kTools) {
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(std::string(tool.name) + " " + tool.suffix + " to a " + kind.name);
            const QString out = dir.filePath(QStringLiteral("out%1%2").arg(++n).arg(QLatin1String(tool.suffix)));
            mode_t type = 0;
            if (const char* reason = MakeNode(kind.node, out, &type); *reason) {
                std::printf("[  SKIPPED ] row \"%s\": %s\n", kind.name, reason);
                continue;
            }
            const ToolRun run = RunTool(tool.name, tool.args(out), dir.path());
            EXPECT_NE(run.exitCode, 0) << run.output.toStdString();
            EXPECT_TRUE(run.output.contains(OpisBleduPliku(kind.errnum))) << run.output.toStdString();
            const QString node = kind.node == Node::LinkToPipe ? out + QStringLiteral(".pipe") : out;
            EXPECT_TRUE(IsNodeOfKind(node, type)) << "what stood there is still there";
        }
    }
}

// Run by the superuser with its output in a folder anybody may write to (as /tmp), where another user had made
// that name a link to a file of the superuser's, a tool replaced that file with the chart. It writes nothing,
// says why, and leaves the link and the file as they were.
TEST(ToolFiles, OutputThroughAnotherUsersLinkInASharedFolderIsRefusedWithTheReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser may give a link to another user";
    constexpr uid_t kOtherUser = 65533;
    QTemporaryDir dir;
    const Inputs in = MakeInputs(dir.path());
    const QString shared = dir.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString own = dir.filePath("own.bin");
    const QByteArray ownBytes = "the superuser's own\n";
    struct Tool {
        const char* name;
        const char* suffix;
        std::function<QStringList(const QString&)> args;
    };
    const Tool kTools[] = {
        {"chart-render", ".png", [&](const QString& out) { return QStringList{in.project, out}; }},
        {"chart-render", ".pdf", [&](const QString& out) { return QStringList{in.project, out}; }},
        {"chart-import", ".tqp", [&](const QString& out) { return QStringList{in.gedcom, "@I1@", out}; }},
    };
    QStringList links;
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(std::string(tool.name) + " " + tool.suffix);
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(ownBytes) == ownBytes.size());
        file.close();
        const QString out = QDir(shared).filePath(QStringLiteral("chart") + QLatin1String(tool.suffix));
        ASSERT_TRUE(QFile::link(own, out));
        ASSERT_EQ(::lchown(QFile::encodeName(out).constData(), kOtherUser, kOtherUser), 0);
        links << QFileInfo(out).fileName();
        links.sort();

        const ToolRun run = RunTool(tool.name, tool.args(out), dir.path());
        EXPECT_NE(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(OpisBleduPliku(kUntrustedLinkError))) << run.output.toStdString();
        if (QLatin1String(tool.name) == QLatin1String("chart-render")) {
            EXPECT_TRUE(run.output.contains(QStringLiteral("Nie można zapisać pliku [") + out + QStringLiteral("]!")))
                << run.output.toStdString();
        }
        QFile kept(own);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), ownBytes) << "the superuser's file is as it was";
        EXPECT_EQ(QFile::symLinkTarget(out), own) << "the link stays";
        EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                         QDir::Name),
                  links)
            << "nothing is left beside it";
    }
}

// chart-render once said "no such project file" of a pipe, a folder or /dev/zero, which are there; other tools
// took a missing project or template for an empty one, or named another fault.
TEST(ToolFiles, InputThatCannotBeReadIsRefusedWithTheReadersReason)
{
    QTemporaryDir dir;
    const Inputs in = MakeInputs(dir.path());
    std::vector<SpecialFile> special = MakeSpecialFiles(QDir(dir.path()), QString());
    ASSERT_FALSE(special.empty());
    const QString pipe = special[0].path;
    const QString zero = special[1].path;
    const QString folder = special[2].path;
    const QString missing = dir.filePath("missing.tqp");
    const QString pipeGedcom = dir.filePath("pipe.ged");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeGedcom).constData(), 0600), 0);
    const QString out = dir.filePath("out.tqp");
    struct Case {
        const char* name;
        const char* tool;
        QStringList args;
        int errnum;
    };
    const Case kCases[] = {
        {"chart-render, a pipe", "chart-render", {pipe, dir.filePath("a.png")}, ENODEV},
        {"chart-render, a folder", "chart-render", {folder, dir.filePath("a.png")}, EISDIR},
        {"chart-render, /dev/zero", "chart-render", {zero, dir.filePath("a.png")}, ENODEV},
        {"chart-render, no file", "chart-render", {missing, dir.filePath("a.png")}, ENOENT},
        {"settings-roundtrip, a pipe", "settings-roundtrip", {pipe, out}, ENODEV},
        {"settings-roundtrip, no file", "settings-roundtrip", {missing, out}, ENOENT},
        {"print-order, no file", "print-order", {missing}, ENOENT},
        {"ui-shot, no project", "ui-shot", {"main", dir.filePath("a.png"), "--project", missing}, ENOENT},
        {"chart-import, no template", "chart-import", {in.gedcom, "@I1@", out, "--template", missing}, ENOENT},
        {"chart-import again, no project", "chart-import", {"--again", missing, out}, ENOENT},
        {"genealogy-dump, no GEDCOM file", "genealogy-dump", {dir.filePath("missing.ged")}, ENOENT},
        {"genealogy-dump, a pipe", "genealogy-dump", {pipeGedcom}, ENODEV},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.tool, c.args, dir.path());
        EXPECT_NE(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(OpisBleduOdczytu(c.errnum))) << run.output.toStdString();
        EXPECT_FALSE(QFile::exists(out) || QFile::exists(dir.filePath("a.png"))) << "nothing is written";
        QFile::remove(out);
        QFile::remove(dir.filePath("a.png"));
    }
}
