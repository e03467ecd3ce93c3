/*
 * Tests the atomic write services: the one-call WriteFileAtomically, the streamed AtomicFile
 * (Open, Write, Commit, Cancel, Error), CreateUniqueFile and IsReadOnlyFile. Each test builds
 * files, links, pipes or folders in a QTemporaryDir, runs a write, then checks the result, the
 * errno reported, the target's bytes, mode and owner, and that a folder listing still equals the
 * snapshot taken before, so no temporary file is left. ChosenSystem swaps the sync call and the
 * temporary-name letters through the atomic_file_internal globals and puts them back when it ends.
 * Rows that cannot run here print a skip line and go on to the next.
 */
#include "services/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "services/atomic_file_internal.h"
#include "support/failing_disk.h"
#include "support/special_files.h"

using namespace failing_disk;

namespace {

// Gives "<unreadable>" when the file cannot be opened, so a comparison with expected content fails
// with a visible value instead of with an empty array.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The ASSERTs here only return from this helper, not from the calling test, which goes on after a
// failed setup write.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// stat follows links, so a link reports the mode of the file it leads to. The 07777 mask keeps the
// permission, set-user, set-group and sticky bits and drops the file type. A failed stat gives 0,
// which no expected mode in these tests equals.
mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Hidden and system entries are listed too, so a leftover dot-named temporary file, pipe or socket
// shows up. Sorting by name makes two snapshots of the same folder compare equal.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The writer's sync and temporary names as a test chooses them, for the life of the object.
struct ChosenSystem {
    ChosenSystem() = default;
    // Not copyable, so the restoring destructor runs once for each object.
    ChosenSystem(const ChosenSystem&) = delete;
    ChosenSystem& operator=(const ChosenSystem&) = delete;
    // Runs on every exit from the test, including an early return from a failed ASSERT, so later
    // tests get the real fsync and the writer's own names.
    ~ChosenSystem()
    {
        atomic_file_internal::gSync = ::fsync;
        atomic_file_internal::gNameLetters = nullptr;
        NextNames.clear();
    }
    // Temporary names end in these letters, in turn, and then in a fixed last one.
    static void NamesEndIn(QList<QByteArray> letters)
    {
        NextNames = std::move(letters);
        // The lambda captures nothing and reads the static queue. Each call takes the first queued
        // letters, and once the queue is empty every call gives "LAST". With {"PLANTED", "OWN"}
        // the calls give PLANTED, OWN, then LAST on every call after.
        atomic_file_internal::gNameLetters = [] {
            return NextNames.isEmpty() ? QByteArray("LAST") : NextNames.takeFirst();
        };
    }
    // Shared by every instance, so only one ChosenSystem may be alive at a time.
    static inline QList<QByteArray> NextNames;
};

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
        // NoFolder points into a folder that does not exist, FolderAtTheName puts a folder where
        // the file would go, and SizeLimit writes an old file that must survive.
        QString target = dir.filePath("Veltrana.ini");
        if (c.cause == Cause::NoFolder)
            target = dir.filePath("missing/Veltrana.ini");
        else if (c.cause == Cause::FolderAtTheName)
            ASSERT_TRUE(QDir().mkpath(target));
        else
            WriteBytes(target, oldBytes);
        // Snapshot of the folder, compared at the end to prove the failed write removed its
        // temporary file.
        const QStringList before = Entries(dir.path());
        int errnum = 0;
        bool ok = true;
        {
            // The limit lives only inside this block, and only the size-limit row sets it. Its 100
            // is below the 2000 bytes written.
            std::optional<FileSizeLimit> limit;
            if (c.cause == Cause::SizeLimit)
                limit.emplace(100);
            ok = WriteFileAtomically(target, QByteArray(2000, 'n'), NewFileMode::Private, &errnum);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(errnum, c.errnum);
        // Only the size-limit row has an old file to read back. In the other two rows the name is
        // missing or a folder.
        if (c.cause == Cause::SizeLimit) {
            EXPECT_EQ(ReadBytes(target), oldBytes);
        }
        EXPECT_EQ(Entries(dir.path()), before) << "no temporary file is left";
    }
}

TEST(AtomicFile, FullDiskKeepsTheOldFileAndSaysNoSpace)
{
    SmallDisk disk;
    // When the helper gives a reason, the disk cannot be set up here, and the test is skipped with
    // that reason.
    if (*disk.Reason())
        GTEST_SKIP() << disk.Reason();
    const QString target = disk.Path("szablon.stqp");
    const QByteArray oldBytes(14000, 'o');
    WriteBytes(target, oldBytes);
    disk.Fill();
    int errnum = 0;
    // The 15000 new bytes are written after the disk was filled, and the target already holds
    // 14000 old bytes.
    EXPECT_FALSE(WriteFileAtomically(target, QByteArray(15000, 'n'), NewFileMode::Shared, &errnum));
    EXPECT_EQ(errnum, ENOSPC);
    EXPECT_EQ(ReadBytes(target), oldBytes);
    // Only the disk's filler and the target may remain, so the partly written temporary file must
    // be removed after ENOSPC.
    EXPECT_EQ(Entries(disk.Path()), (QStringList{".filler", "szablon.stqp"}));
}

TEST(AtomicFile, StreamedWriteCommitsOnlyWhenEveryStepSucceeded)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("copy.shp");
    WriteBytes(target, "old");
    {
        // This first object is destroyed at the end of the block without Commit. The target must
        // still hold "old", and the folder must hold no temporary file.
        AtomicFile file(target);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("new "));
        EXPECT_EQ(ReadBytes(target), "old") << "nothing shows before the commit";
    } // dropped without a commit
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(Entries(dir.path()), QStringList{"copy.shp"});

    AtomicFile file(target);
    ASSERT_TRUE(file.Open());
    // The two writes add up in order, giving "new bytes" after the commit.
    ASSERT_TRUE(file.Write("new ") && file.Write("bytes"));
    ASSERT_TRUE(file.Commit());
    // After a commit that succeeds, Error reports 0.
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
        // The link-to-a-link row puts a second link, second.ini, in front of real/final.ini, so
        // the file that gets written is two hops from the name given.
        if (c.points == "second.ini") {
            ASSERT_TRUE(QFile::link("real/final.ini", dir.filePath("second.ini")));
            file = dir.filePath("real/final.ini");
        }
        if (c.exists)
            WriteBytes(file, "old");
        // The link text is relative, so the writer must resolve it against the link's folder, not
        // the working directory.
        ASSERT_EQ(::symlink(QFile::encodeName(c.points).constData(), QFile::encodeName(dir.filePath(c.link)).constData()), 0);
        ASSERT_TRUE(WriteFileAtomically(dir.filePath(c.link), "new"));
        // The name given must stay a link, because the new bytes replace the file it leads to. In
        // the third row that file does not exist yet and is made by the write.
        EXPECT_TRUE(QFileInfo(dir.filePath(c.link)).isSymLink());
        EXPECT_EQ(ReadBytes(file), "new");
    }
}

TEST(AtomicFile, NewFilesTakeTheirModeAndReplacedFilesKeepTheirs)
{
    QTemporaryDir dir;
    // A known umask of 022 fixes the expected modes. The old mask is set back before the checks.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(dir.filePath("private"), "x", NewFileMode::Private));
    ASSERT_TRUE(WriteFileAtomically(dir.filePath("shared"), "x", NewFileMode::Shared));
    WriteBytes(dir.filePath("kept"), "old");
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("kept"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // "kept" was set to 0640 (owner read and write, group read) before this write, and that mode
    // must survive even though Private is asked for.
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
        // Starting at -1 proves that a call that succeeds sets errnum to 0.
        int errnum = -1;
        const QString name = CreateUniqueFile(dir.path(), ".zdj.part-", &errnum);
        ASSERT_FALSE(name.isEmpty());
        EXPECT_EQ(errnum, 0);
        EXPECT_TRUE(QFileInfo(name).fileName().startsWith(".zdj.part-"));
        EXPECT_EQ(QFileInfo(name).size(), 0);
        EXPECT_EQ(ModeOf(name), mode_t(0600));
        names.insert(name);
    }
    // Twenty names in the set means all twenty calls gave distinct names.
    EXPECT_EQ(names.size(), 20);
    int errnum = 0;
    // In a folder that does not exist, the call gives an empty name and ENOENT.
    EXPECT_TRUE(CreateUniqueFile(dir.filePath("missing"), "x-", &errnum).isEmpty());
    EXPECT_EQ(errnum, ENOENT);
}

// A file its owner made read-only, or that the user may not write for any other reason, stays as it is: the
// rename would replace it whatever its permissions. The superuser, whom the system lets write anything, leaves a
// file without any write permission too.
TEST(AtomicFile, FileTheUserMayNotWriteIsLeftAsItIs)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool throughLink;
        bool replaced;
    };
    const Case kCases[] = {
        {"read-only for all", 0444, false, false},
        {"read-only for its owner alone", 0400, false, false},
        {"runnable, not writable", 0555, false, false},
        {"read-only behind a link", 0444, true, false},
        {"writable by its owner", 0644, false, true},
        {"written, never read", 0200, false, true},
    };
    const QByteArray oldBytes = "[Ogolne]\ngFormatDatyGlobal=yyyy\n";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath("Kowalski.tqp");
        WriteBytes(file, oldBytes);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
        QString target = file;
        if (c.throughLink) {
            target = dir.filePath("link.tqp");
            ASSERT_TRUE(QFile::link("Kowalski.tqp", target));
        }
        const QStringList before = Entries(dir.path());
        // IsReadOnlyFile is true exactly for the rows that must not be replaced, including the one
        // reached through a link.
        EXPECT_EQ(IsReadOnlyFile(target), !c.replaced);
        int errnum = -1;
        // A refused write reports EACCES, and one that succeeds reports 0.
        EXPECT_EQ(WriteFileAtomically(target, "new", NewFileMode::Shared, &errnum), c.replaced);
        EXPECT_EQ(errnum, c.replaced ? 0 : EACCES);
        AtomicFile streamed(target);
        // The streamed writer is refused at Open for the same rows, and Cancel discards whatever
        // it made.
        EXPECT_EQ(streamed.Open(), c.replaced);
        streamed.Cancel();
        // The mode of the file is checked in both outcomes: a refused file and a replaced one both
        // keep theirs.
        EXPECT_EQ(ModeOf(file), c.mode);
        EXPECT_EQ(Entries(dir.path()), before) << "nothing is left beside it";
        if (!c.replaced) {
            ::chmod(QFile::encodeName(file).constData(), 0600);
            EXPECT_EQ(ReadBytes(file), oldBytes);
        }
    }
    QTemporaryDir dir;
    // A name with nothing at it, and a folder, are not counted as read-only files.
    EXPECT_FALSE(IsReadOnlyFile(dir.filePath("missing")));
    EXPECT_FALSE(IsReadOnlyFile(dir.path()));
}

TEST(AtomicFile, FailedSyncKeepsTheOldFileAndSaysWhy)
{
    // Declared first, so its destructor puts ::fsync back after everything else in the test.
    ChosenSystem system;
    // Each sync fails with EIO, so a write that succeeds in every other step still fails at its
    // sync.
    atomic_file_internal::gSync = [](int) {
        errno = EIO;
        return -1;
    };
    QTemporaryDir dir;
    const QString target = dir.filePath("Veltrana.ini");
    const QByteArray oldBytes = "old settings\n";
    WriteBytes(target, oldBytes);
    int errnum = 0;
    EXPECT_FALSE(WriteFileAtomically(target, QByteArray(3000, 'n'), NewFileMode::Private, &errnum));
    EXPECT_EQ(errnum, EIO);
    AtomicFile file(target);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("new"));
    // The streamed path fails at Commit, where the sync happens, and Error keeps the EIO.
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), EIO);
    EXPECT_EQ(ReadBytes(target), oldBytes);
    EXPECT_EQ(Entries(dir.path()), QStringList{"Veltrana.ini"}) << "no temporary file is left";
}

// Somebody who could guess the next temporary name and put a link there gets nothing written through it: the file
// the link leads to stays as it was (or is never made), and the write takes another name.
TEST(AtomicFile, LinkPlantedAtTheNextTemporaryNameIsNeverWrittenThrough)
{
    struct Case {
        const char* name;
        bool victimExists;
    };
    const Case kCases[] = {
        {"link to an existing file", true},
        {"link to a file not made yet", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ChosenSystem system;
        QTemporaryDir dir, elsewhere;
        const QString victim = elsewhere.filePath("victim");
        if (c.victimExists)
            WriteBytes(victim, "victim's own");
        const QString target = dir.filePath("Kowalski.tqp");
        WriteBytes(target, "old");
        // With PLANTED queued first, the test expects the writer's first temporary name to be this
        // one, where a link to the victim already stands.
        const QString planted = dir.filePath(".Kowalski.tqp.part-PLANTED");
        ASSERT_TRUE(QFile::link(victim, planted));

        // The first temporary name meets the planted link, and the writer must then take OWN.
        ChosenSystem::NamesEndIn({"PLANTED", "OWN"});
        int errnum = -1;
        ASSERT_TRUE(WriteFileAtomically(target, "new", NewFileMode::Shared, &errnum));
        EXPECT_EQ(errnum, 0);
        EXPECT_EQ(ReadBytes(target), "new");
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        // A victim that did not exist must not be created by following the link.
        EXPECT_EQ(QFileInfo(victim).exists(), c.victimExists);
        if (c.victimExists) {
            EXPECT_EQ(ReadBytes(victim), "victim's own");
        }
        EXPECT_EQ(QFile::symLinkTarget(planted), victim) << "the planted link is left as it was";
        // Only the planted link and the target remain, so the temporary file named with OWN became
        // the target.
        EXPECT_EQ(Entries(dir.path()), (QStringList{".Kowalski.tqp.part-PLANTED", "Kowalski.tqp"}));
    }
}

TEST(CreateUniqueFile, LinkPlantedAtTheNextNameIsNeverOpened)
{
    for (const bool victimExists : {true, false}) {
        SCOPED_TRACE(victimExists ? "link to an existing file" : "link to a file not made yet");
        ChosenSystem system;
        QTemporaryDir dir, elsewhere;
        const QString victim = elsewhere.filePath("victim");
        if (victimExists) {
            WriteBytes(victim, "victim's own");
            // The victim's mode is set to 0644 so the check below shows nothing changed it to the
            // 0600 of a new private file.
            ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0644), 0);
        }
        const QString planted = dir.filePath(".zdj.part-PLANTED");
        ASSERT_TRUE(QFile::link(victim, planted));

        ChosenSystem::NamesEndIn({"PLANTED", "OWN"});
        int errnum = -1;
        const QString name = CreateUniqueFile(dir.path(), ".zdj.part-", &errnum);
        // The second queued name, OWN, is taken once the planted name is refused.
        EXPECT_EQ(name, dir.filePath(".zdj.part-OWN"));
        EXPECT_EQ(errnum, 0);
        EXPECT_EQ(ModeOf(name), mode_t(0600));
        EXPECT_EQ(QFileInfo(victim).exists(), victimExists);
        if (victimExists) {
            EXPECT_EQ(ReadBytes(victim), "victim's own");
            EXPECT_EQ(ModeOf(victim), mode_t(0644));
        }
        EXPECT_EQ(QFile::symLinkTarget(planted), victim);
    }
}

// The rename would put a plain file in place of whatever stands at the name: a pipe, a device (run as the
// superuser, the system's own), a socket or a folder stays as it is, with the readers' reason; a link to one of
// them is followed to it and refused the same way, a link to a regular file is followed as ever.
TEST(AtomicFile, TargetThatIsNoRegularFileIsLeftAsItIs)
{
    enum class Kind { Pipe, Device, Socket, Folder, File };
    struct Case {
        const char* name;
        Kind kind;
        bool throughLink;
        // ENODEV for pipes, devices and sockets, and EISDIR for folders.
        int errnum; // 0: the file is replaced
    };
    const Case kCases[] = {
        {"pipe", Kind::Pipe, false, ENODEV},
        {"character device", Kind::Device, false, ENODEV},
        {"socket", Kind::Socket, false, ENODEV},
        {"folder", Kind::Folder, false, EISDIR},
        {"link to a pipe", Kind::Pipe, true, ENODEV},
        {"link to a character device", Kind::Device, true, ENODEV},
        {"link to a folder", Kind::Folder, true, EISDIR},
        {"link to a regular file", Kind::File, true, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString node = dir.filePath("node.png");
        // Stays S_IFREG for the File kind, whose node must be a regular file after the write too.
        mode_t type = S_IFREG;
        switch (c.kind) {
        case Kind::Pipe:
            ASSERT_EQ(::mkfifo(QFile::encodeName(node).constData(), 0600), 0);
            type = S_IFIFO;
            break;
        case Kind::Device:
            // When the helper gives back a reason, the row is printed as skipped and the loop goes
            // on to the next row.
            if (const char* reason = MakeCharacterDevice(node); *reason) {
                std::printf("[  SKIPPED ] row \"%s\": %s\n", c.name, reason);
                continue;
            }
            type = S_IFCHR;
            break;
        case Kind::Socket:
            ASSERT_TRUE(MakeSocket(node));
            type = S_IFSOCK;
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkpath(node));
            type = S_IFDIR;
            break;
        case Kind::File:
            WriteBytes(node, "old");
            break;
        }
        QString target = node;
        if (c.throughLink) {
            target = dir.filePath("link.png");
            ASSERT_TRUE(QFile::link("node.png", target));
        }
        const QStringList before = Entries(dir.path());
        int errnum = -1;
        EXPECT_EQ(WriteFileAtomically(target, "new", NewFileMode::Shared, &errnum), c.errnum == 0);
        EXPECT_EQ(errnum, c.errnum);
        AtomicFile streamed(target);
        EXPECT_EQ(streamed.Open(), c.errnum == 0);
        EXPECT_EQ(streamed.Error(), c.errnum);
        streamed.Cancel();
        // The node must still be of the same kind, so nothing was renamed over it.
        EXPECT_TRUE(IsNodeOfKind(node, type)) << "what stood there is still there";
        if (c.throughLink) {
            EXPECT_TRUE(QFileInfo(target).isSymLink());
        }
        // Only the link-to-a-regular-file row is replaced, and the new bytes land in the node
        // behind the link.
        if (c.kind == Kind::File) {
            EXPECT_EQ(ReadBytes(node), "new");
        }
        EXPECT_EQ(Entries(dir.path()), before) << "nothing is left beside it";
    }
}

namespace {

// Users for the rows that need another: nobody, and one more that no account need have.
constexpr uid_t kFolderOwner = 65534;
constexpr uid_t kOtherUser = 65533;
constexpr const char* kOnlyRootGives = "only the superuser may give a file to another user";

using Owner = std::pair<uid_t, gid_t>;

// Of path itself, not followed; -1 for both when there is none.
Owner OwnerOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {uid_t(-1), gid_t(-1)};
    return {st.st_uid, st.st_gid};
}

// Giving a file to another user needs the superuser, so a row that needs such an owner runs only
// as root, or when the owner is the user.
bool MayGiveTo(uid_t user)
{
    return ::geteuid() == 0 || user == ::geteuid();
}

} // namespace

// The system follows a link in a folder anybody may write to and nobody may clear of others' files (as /tmp)
// only when it is the follower's own or the folder owner's: anybody could have planted another there, so that
// the superuser's write replaces a file of his choice. The writers follow links themselves and did so.
TEST(AtomicFile, LinkInAFolderOfEverybodyIsFollowedOnlyWhenTheSystemWouldFollowIt)
{
    enum class Folder { Shared, StickyOnly, WritableNotSticky, Own };
    enum class Who { User, FolderOwner, Other };
    struct Hop {
        Folder folder;
        Who owner; // of the link there
    };
    struct Case {
        const char* name;
        // Hop i is a link in folder hopi. It leads to the link in hop i+1, and the last one leads
        // to own/victim.png.
        std::vector<Hop> hops; // the first is written to; each leads to the next, the last to the file
        bool followed;
    };
    const Case kCases[] = {
        {"another user's link in a shared folder", {{Folder::Shared, Who::Other}}, false},
        {"the user's own link in a shared folder", {{Folder::Shared, Who::User}}, true},
        {"the folder owner's link in a shared folder", {{Folder::Shared, Who::FolderOwner}}, true},
        {"another user's link in a sticky folder only its owner writes", {{Folder::StickyOnly, Who::Other}}, true},
        {"another user's link in a folder anybody writes, not sticky", {{Folder::WritableNotSticky, Who::Other}}, true},
        {"another user's link in the user's folder", {{Folder::Own, Who::Other}}, true},
        {"the user's link to another user's link in a shared folder",
         {{Folder::Own, Who::User}, {Folder::Shared, Who::Other}},
         false},
        {"another user's link in a shared folder to the user's link",
         {{Folder::Shared, Who::Other}, {Folder::Own, Who::User}},
         false},
        {"three links, each as the system would follow it",
         {{Folder::WritableNotSticky, Who::Other}, {Folder::Shared, Who::FolderOwner}, {Folder::Shared, Who::User}},
         true},
    };
    const bool root = ::geteuid() == 0;
    // Without the superuser the shared folders belong to the user, so only rows whose links are
    // the user's can run.
    const uid_t folderOwner = root ? kFolderOwner : ::geteuid();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uid_t> users;
        for (const Hop& hop : c.hops)
            users.push_back(hop.owner == Who::Other ? kOtherUser : hop.owner == Who::User ? ::geteuid() : folderOwner);
        if (!std::all_of(users.begin(), users.end(), MayGiveTo)) {
            std::printf("[  SKIPPED ] row \"%s\": %s\n", c.name, kOnlyRootGives);
            continue;
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("own/victim.png");
        ASSERT_TRUE(QDir(dir.path()).mkpath("own"));
        WriteBytes(file, "old");
        QStringList folders{dir.filePath("own")};
        QStringList links;
        for (size_t i = 0; i < c.hops.size(); ++i) {
            const QString folder = dir.filePath(QStringLiteral("hop%1").arg(i));
            ASSERT_TRUE(QDir().mkpath(folder));
            // Indexed by the Folder enum's order: Shared 01777 (anybody writes, sticky),
            // StickyOnly 01755, WritableNotSticky 0777, Own 0755.
            const mode_t modes[] = {01777, 01755, 0777, 0755};
            const QByteArray name = QFile::encodeName(folder);
            // Own folders stay the user's. The other folders are given to folderOwner before their
            // mode is set.
            if (c.hops[i].folder != Folder::Own) {
                ASSERT_EQ(::chown(name.constData(), folderOwner, folderOwner), 0);
            }
            ASSERT_EQ(::chmod(name.constData(), modes[int(c.hops[i].folder)]), 0);
            folders << folder;
            links << QDir(folder).filePath("chart.png");
        }
        // Each link relative, leading into the next folder, the last to the file.
        for (int i = 0; i < links.size(); ++i) {
            const QString next = i + 1 < links.size() ? links[i + 1] : file;
            // Example: the link in hop0 leading to hop1/chart.png gets the text
            // "../hop1/chart.png".
            const QByteArray text = QFile::encodeName(QDir(QFileInfo(links[i]).path()).relativeFilePath(next));
            ASSERT_EQ(::symlink(text.constData(), QFile::encodeName(links[i]).constData()), 0);
            // lchown changes the owner of the link itself, which is what the sticky-folder rule
            // looks at.
            ASSERT_EQ(::lchown(QFile::encodeName(links[i]).constData(), users[size_t(i)], users[size_t(i)]), 0);
        }
        QList<QStringList> before;
        for (const QString& folder : folders)
            before << Entries(folder);
        QStringList texts;
        for (const QString& link : links)
            texts << QFile::symLinkTarget(link);

        int errnum = -1;
        EXPECT_EQ(WriteFileAtomically(links[0], "new", NewFileMode::Shared, &errnum), c.followed);
        // A refused link chain reports kUntrustedLinkError, and the streamed Open is refused the
        // same way.
        EXPECT_EQ(errnum, c.followed ? 0 : kUntrustedLinkError);
        AtomicFile streamed(links[0]);
        EXPECT_EQ(streamed.Open(), c.followed);
        EXPECT_EQ(streamed.Error(), c.followed ? 0 : kUntrustedLinkError);
        streamed.Cancel();

        EXPECT_EQ(ReadBytes(file), QByteArray(c.followed ? "new" : "old"));
        for (int i = 0; i < links.size(); ++i) {
            // Whether or not the chain was followed, every link keeps its text and its owner.
            EXPECT_TRUE(QFileInfo(links[i]).isSymLink()) << "the link stays";
            EXPECT_EQ(QFile::symLinkTarget(links[i]), texts[i]);
            EXPECT_EQ(OwnerOf(links[i]).first, users[size_t(i)]);
        }
        for (int i = 0; i < folders.size(); ++i)
            EXPECT_EQ(Entries(folders[i]), before[i]) << "nothing is left beside it";
    }
}

// Editors keep the owner of a file they save: the superuser replacing another user's file (in place or through a
// link) once left it the superuser's, and its owner could no longer write it. The mode stays too, even the bits a
// change of owner clears.
TEST(AtomicFile, ReplacedFileKeepsItsOwnerAndGroup)
{
    struct Case {
        const char* name;
        bool anotherUsers; // else the user's own, in another group
        bool throughLink;
        mode_t mode;
    };
    const Case kCases[] = {
        {"another user's file", true, false, 0640},
        {"another user's file through a link", true, true, 0604},
        {"another user's file with set-user and set-group bits", true, false, 06750},
        {"the user's file in another of his groups", false, false, 0660},
    };
    const bool root = ::geteuid() == 0;
    // A group the user belongs to other than his own: any for the superuser, else one he was given.
    std::optional<gid_t> otherGroup;
    // For the superuser any group can be given, so the nobody-numbered group is used.
    if (root) {
        otherGroup = kFolderOwner;
    } else {
        // Looks for the first supplementary group that differs from the effective group. If
        // getgroups fails, for example with more than 64 groups, n is -1, nothing is found, and
        // every row is skipped.
        gid_t groups[64];
        const int n = ::getgroups(64, groups);
        for (int i = 0; i < n && !otherGroup; ++i) {
            if (groups[i] != ::getegid())
                otherGroup = groups[i];
        }
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.anotherUsers && !MayGiveTo(kOtherUser)) {
            std::printf("[  SKIPPED ] row \"%s\": %s\n", c.name, kOnlyRootGives);
            continue;
        }
        if (!otherGroup) {
            std::printf("[  SKIPPED ] row \"%s\": the user belongs to no other group\n", c.name);
            continue;
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("Kowalski.png");
        WriteBytes(file, "old");
        // Another user's file gets kOtherUser with the kFolderOwner group. The user's own file
        // gets the other group found above.
        const Owner owner = c.anotherUsers ? Owner{kOtherUser, kFolderOwner} : Owner{::geteuid(), *otherGroup};
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), owner.first, owner.second), 0);
        // The mode is set after chown, so its set-user and set-group bits are in place before any
        // write.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
        QString target = file;
        if (c.throughLink) {
            target = dir.filePath("link.png");
            ASSERT_TRUE(QFile::link("Kowalski.png", target));
        }
        const QStringList before = Entries(dir.path());
        // The same file is replaced twice, first whole and then streamed, and owner, group, mode
        // and listing are checked after each.
        for (const bool streamed : {false, true}) {
            SCOPED_TRACE(streamed ? "streamed" : "whole");
            const QByteArray bytes = streamed ? "streamed" : "whole";
            if (streamed) {
                AtomicFile out(target, NewFileMode::Private);
                ASSERT_TRUE(out.Open() && out.Write(bytes) && out.Commit());
            } else {
                ASSERT_TRUE(WriteFileAtomically(target, bytes, NewFileMode::Private));
            }
            EXPECT_EQ(ReadBytes(file), bytes);
            EXPECT_EQ(OwnerOf(file), owner);
            // The mode survives exactly, including 06750's set-user and set-group bits.
            EXPECT_EQ(ModeOf(file), c.mode);
            EXPECT_EQ(Entries(dir.path()), before);
        }
    }
}
