#include "services/atomic_file.h"

#include "services/atomic_file_internal.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomic_file_internal {

SyncFunction gSync = ::fsync;
NameLettersFunction gNameLetters = nullptr;

} // namespace atomic_file_internal

namespace {

constexpr int kMaxLinks = 40;
constexpr int kRandomLetters = 12;
constexpr int kMaxAttempts = 100;
// Room for the marks around it within the longest name a folder entry may have.
constexpr int kMaxNameBytesKept = 64;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The start of a file name, never cut inside a UTF-8 letter.
QByteArray NameStart(const QByteArray& name)
{
    if (name.size() <= kMaxNameBytesKept)
        return name;
    qsizetype end = kMaxNameBytesKept;
    while (end > 0 && (uchar(name[end]) & 0xC0) == 0x80)
        --end;
    return name.left(end);
}

QByteArray RandomLetters()
{
    if (atomic_file_internal::gNameLetters)
        return atomic_file_internal::gNameLetters();
    QByteArray letters(kRandomLetters, Qt::Uninitialized);
    for (char& c : letters)
        c = kLetters[QRandomGenerator::system()->bounded(int(sizeof(kLetters)) - 1)];
    return letters;
}

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Where a path ends once its links are followed: the folder, held open so that what was checked there is where
// the file is written, the name in it, and what stands at that name (nothing when exists is false).
struct FinalFile {
    Descriptor folder;
    QByteArray name;
    bool exists = false;
    struct stat st {};
};

// kUntrustedLinkError for the link link in folder when the system would not let the user follow it; else 0.
int UntrustedLinkReason(int folder, const struct stat& link)
{
    struct stat st {};
    if (::fstat(folder, &st) != 0)
        return errno;
    const bool shared = (st.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return shared && link.st_uid != ::geteuid() && link.st_uid != st.st_uid ? kUntrustedLinkError : 0;
}

// The file that path leads to through its links (a link may lead to a file not yet made). Each link is looked
// at, judged and read through one opening, in the folder held open where it stands, and its text is taken from
// that folder: nothing swapped in meanwhile is followed.
bool FollowLinks(const QByteArray& path, FinalFile* result, int* errnum)
{
    Descriptor base(AT_FDCWD);
    QByteArray way = path;
    for (int followed = 0;; ++followed) {
        Descriptor folder(::openat(base.Get(), FolderOf(way).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() < 0) {
            *errnum = errno;
            return false;
        }
        QByteArray name = NameOf(way);
        if (name.isEmpty())
            name = QByteArrayLiteral("."); // a path ending in a slash names a folder
        const Descriptor node(::openat(folder.Get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if ((node.Get() < 0 && errno != ENOENT) || (node.Get() >= 0 && ::fstat(node.Get(), &st) != 0)) {
            *errnum = errno;
            return false;
        }
        if (node.Get() < 0 || !S_ISLNK(st.st_mode)) {
            result->folder = std::move(folder);
            result->name = name;
            result->exists = node.Get() >= 0;
            result->st = st;
            return true;
        }
        if (followed == kMaxLinks) {
            *errnum = ELOOP;
            return false;
        }
        if (const int reason = UntrustedLinkReason(folder.Get(), st)) {
            *errnum = reason;
            return false;
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlinkat(node.Get(), "", buffer, sizeof buffer);
        if (n < 0 || n == ssize_t(sizeof buffer)) {
            *errnum = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        way = QByteArray(buffer, n);
        base = std::move(folder); // a relative link leads on from its own folder
    }
}

// Why the file st describes is no file to replace: EISDIR for a folder, ENODEV for a device, a pipe or a socket
// (the rename would put a plain file in its place, and the system's own devices are files too); 0 for a regular
// file. The readers name these with the same numbers.
int NotRegularReason(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
}

// Why the file st describes, name in folder, may not be replaced: EACCES (or the system's reason) when the user
// may not write it, 0 when the user may. The system lets the superuser write any file; a file without any write
// permission is one somebody made read-only on purpose, and the superuser leaves it too. A folder is no read-only
// file: NotRegularReason names it.
int ReadOnlyReason(int folder, const QByteArray& name, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return 0;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    if (::faccessat(folder, name.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

// Creates start + random letters (a name in folder) exclusively, never through a link; the descriptor, or -1
// with errno.
int CreateExclusive(int folder, const QByteArray& start, mode_t mode, QByteArray* name)
{
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        *name = start + RandomLetters();
        const int fd = ::openat(folder, name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the new file the owner and group of the one it replaces, as far as the system lets the user: the
// superuser both, anybody else a group he belongs to. Not being let is no failure: the content is what was asked
// for, as a file the user makes anew.
void KeepOwner(int fd, uid_t owner, gid_t group, mode_t mode)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (st.st_uid == owner && st.st_gid == group))
        return;
    if (::fchown(fd, owner, group) != 0 && ::fchown(fd, uid_t(-1), group) != 0)
        return;
    // A new owner or group clears the set-user and set-group bits that the mode kept.
    ::fchmod(fd, mode);
}

} // namespace

AtomicFile::AtomicFile(const QString& target, NewFileMode mode) : target_(target), mode_(mode) {}

AtomicFile::~AtomicFile()
{
    Cancel();
}

bool AtomicFile::Fail(int errnum)
{
    if (error_ == 0)
        error_ = errnum != 0 ? errnum : EIO;
    Cancel();
    return false;
}

void AtomicFile::Cancel()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty())
        ::unlinkat(folder_, temporary_.constData(), 0);
    temporary_.clear();
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
}

bool AtomicFile::Open()
{
    Cancel();
    error_ = 0;
    kept_.reset();
    if (target_.isEmpty())
        return Fail(ENOENT);
    FinalFile file;
    int errnum = 0;
    if (!FollowLinks(QFile::encodeName(target_), &file, &errnum))
        return Fail(errnum);
    folder_ = file.folder.Release();
    name_ = file.name;
    // The rename would replace whatever stands at the name: a folder, a device, a pipe or a socket, and a file
    // the user may not write, are left as they are.
    if (file.exists) {
        if (const int reason = NotRegularReason(file.st))
            return Fail(reason);
        if (const int reason = ReadOnlyReason(folder_, name_, file.st))
            return Fail(reason);
        kept_ = Kept{mode_t(file.st.st_mode & 07777), file.st.st_uid, file.st.st_gid};
    }
    const QByteArray prefix = '.' + NameStart(name_) + ".part-";
    fd_ = CreateExclusive(folder_, prefix, mode_ == NewFileMode::Private ? 0600 : 0666, &temporary_);
    if (fd_ < 0) {
        temporary_.clear();
        return Fail(errno);
    }
    // A replaced file keeps who may read it.
    if (kept_ && ::fchmod(fd_, kept_->mode) != 0)
        return Fail(errno);
    return true;
}

bool AtomicFile::Write(const char* data, qint64 size)
{
    if (fd_ < 0)
        return Fail(error_ != 0 ? error_ : EBADF);
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(n < 0 ? errno : EIO);
        data += n;
        size -= n;
    }
    return true;
}

bool AtomicFile::Commit()
{
    if (fd_ < 0)
        return Fail(error_ != 0 ? error_ : EBADF);
    // Given before the file takes the name, so that nobody ever finds it there with another owner.
    if (kept_)
        KeepOwner(fd_, kept_->owner, kept_->group, kept_->mode);
    if (atomic_file_internal::gSync(fd_) != 0)
        return Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    if (::renameat(folder_, temporary_.constData(), folder_, name_.constData()) != 0)
        return Fail(errno);
    temporary_.clear();
    ::close(folder_);
    folder_ = -1;
    return true;
}

bool WriteFileAtomically(const QString& target, const QByteArray& bytes, NewFileMode mode, int* errnum)
{
    AtomicFile file(target, mode);
    const bool ok = file.Open() && file.Write(bytes) && file.Commit();
    if (errnum)
        *errnum = file.Error();
    return ok;
}

bool IsReadOnlyFile(const QString& path)
{
    FinalFile file;
    int errnum = 0;
    return FollowLinks(QFile::encodeName(path), &file, &errnum) && file.exists
        && ReadOnlyReason(file.folder.Get(), file.name, file.st) != 0;
}

QString CreateUniqueFile(const QString& folder, const QString& prefix, int* errnum)
{
    QByteArray name;
    const int fd = CreateExclusive(AT_FDCWD, QFile::encodeName(folder) + '/' + QFile::encodeName(prefix), 0600, &name);
    if (errnum)
        *errnum = fd < 0 ? errno : 0;
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(name);
}
