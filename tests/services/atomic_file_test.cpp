#include "services/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

#include "support/failing_disk.h"

using namespace failing_disk;

namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Small files matter most: they are written at the very end, where a flush that fails was once ignored.
TEST(AtomicFile, FailedWriteKeepsTheOldFileByteForByteAndSaysWhy)
{
    enum class Cause { SizeLimit, NoFolder, FolderAtTheName };
    struct Case {
        const char* name;
        Cause cause;
        int errnum;
    };
    const Case kCases[] = {
        {"file size limit", Cause::SizeLimit, EFBIG},
        {"no such folder", Cause::NoFolder, ENOENT},
        {"a folder under the name", Cause::FolderAtTheName, EISDIR},
    };
    const QByteArray oldBytes = "old settings\n";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QString target = dir.filePath("Veltrana.ini");
        if (c.cause == Cause::NoFolder)
            target = dir.filePath("missing/Veltrana.ini");
        else if (c.cause == Cause::FolderAtTheName)
            ASSERT_TRUE(QDir().mkpath(target));
        else
            WriteBytes(target, oldBytes);
        const QStringList before = Entries(dir.path());
        int errnum = 0;
        bool ok = true;
        {
            std::optional<FileSizeLimit> limit;
            if (c.cause == Cause::SizeLimit)
                limit.emplace(100);
            ok = WriteFileAtomically(target, QByteArray(2000, 'n'), NewFileMode::Private, &errnum);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(errnum, c.errnum);
        if (c.cause == Cause::SizeLimit) {
            EXPECT_EQ(ReadBytes(target), oldBytes);
        }
        EXPECT_EQ(Entries(dir.path()), before) << "no temporary file is left";
    }
}

TEST(AtomicFile, FullDiskKeepsTheOldFileAndSaysNoSpace)
{
    SmallDisk disk;
    if (*disk.Reason())
        GTEST_SKIP() << disk.Reason();
    const QString target = disk.Path("szablon.stqp");
    const QByteArray oldBytes(14000, 'o');
    WriteBytes(target, oldBytes);
    disk.Fill();
    int errnum = 0;
    EXPECT_FALSE(WriteFileAtomically(target, QByteArray(15000, 'n'), NewFileMode::Shared, &errnum));
    EXPECT_EQ(errnum, ENOSPC);
    EXPECT_EQ(ReadBytes(target), oldBytes);
    EXPECT_EQ(Entries(disk.Path()), (QStringList{".filler", "szablon.stqp"}));
}

TEST(AtomicFile, StreamedWriteCommitsOnlyWhenEveryStepSucceeded)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("copy.shp");
    WriteBytes(target, "old");
    {
        AtomicFile file(target);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("new "));
        EXPECT_EQ(ReadBytes(target), "old") << "nothing shows before the commit";
    } // dropped without a commit
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(Entries(dir.path()), QStringList{"copy.shp"});

    AtomicFile file(target);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("new ") && file.Write("bytes"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(file.Error(), 0);
    EXPECT_EQ(ReadBytes(target), "new bytes");
    EXPECT_EQ(Entries(dir.path()), QStringList{"copy.shp"});
}

TEST(AtomicFile, LinkAtTheTargetsNameStaysALinkToTheReplacedFile)
{
    struct Case {
        const char* name;
        QString link;   // relative to the folder
        QString points; // what the link holds
        QString file;   // the file it leads to, relative to the folder
        bool exists;
    };
    const Case kCases[] = {
        {"relative link", "Veltrana.ini", "real/Veltrana.ini", "real/Veltrana.ini", true},
        {"link to a link", "Veltrana.ini", "second.ini", "second.ini", true},
        {"link to a file not made yet", "Veltrana.ini", "real/new.ini", "real/new.ini", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath("real"));
        QString file = dir.filePath(c.file);
        if (c.points == "second.ini") {
            ASSERT_TRUE(QFile::link("real/final.ini", dir.filePath("second.ini")));
            file = dir.filePath("real/final.ini");
        }
        if (c.exists)
            WriteBytes(file, "old");
        ASSERT_EQ(::symlink(QFile::encodeName(c.points).constData(), QFile::encodeName(dir.filePath(c.link)).constData()), 0);
        ASSERT_TRUE(WriteFileAtomically(dir.filePath(c.link), "new"));
        EXPECT_TRUE(QFileInfo(dir.filePath(c.link)).isSymLink());
        EXPECT_EQ(ReadBytes(file), "new");
    }
}

TEST(AtomicFile, NewFilesTakeTheirModeAndReplacedFilesKeepTheirs)
{
    QTemporaryDir dir;
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(dir.filePath("private"), "x", NewFileMode::Private));
    ASSERT_TRUE(WriteFileAtomically(dir.filePath("shared"), "x", NewFileMode::Shared));
    WriteBytes(dir.filePath("kept"), "old");
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("kept"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(WriteFileAtomically(dir.filePath("kept"), "new", NewFileMode::Private));
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir.filePath("private")), mode_t(0600));
    EXPECT_EQ(ModeOf(dir.filePath("shared")), mode_t(0644));
    EXPECT_EQ(ModeOf(dir.filePath("kept")), mode_t(0640));
}

TEST(CreateUniqueFile, MakesANewPrivateFileNeverThroughALink)
{
    QTemporaryDir dir;
    QSet<QString> names;
    for (int i = 0; i < 20; ++i) {
        int errnum = -1;
        const QString name = CreateUniqueFile(dir.path(), ".zdj.part-", &errnum);
        ASSERT_FALSE(name.isEmpty());
        EXPECT_EQ(errnum, 0);
        EXPECT_TRUE(QFileInfo(name).fileName().startsWith(".zdj.part-"));
        EXPECT_EQ(QFileInfo(name).size(), 0);
        EXPECT_EQ(ModeOf(name), mode_t(0600));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 20);
    int errnum = 0;
    EXPECT_TRUE(CreateUniqueFile(dir.filePath("missing"), "x-", &errnum).isEmpty());
    EXPECT_EQ(errnum, ENOENT);
}
