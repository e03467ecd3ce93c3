#include "services/atomic_file.h"

#include "services/atomic_file_internal.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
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

// The file that path leads to through its links (a link may lead to a file not yet made); the path itself
// when it is no link.
bool FollowLinks(QByteArray path, QByteArray* result, int* errnum)
{
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *result = path;
            return true;
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
        if (n < 0 || n == ssize_t(sizeof buffer)) {
            *errnum = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        QByteArray link(buffer, n);
        path = link.startsWith('/') ? link : FolderOf(path) + '/' + link;
    }
    *errnum = ELOOP;
    return false;
}

// Why the file at path, its links followed, is no file to replace: EISDIR for a folder, ENODEV for a device, a
// pipe or a socket (the rename would put a plain file in its place, and the system's own devices are files too);
// 0 for a regular file or when there is none. The readers name these with the same numbers.
int NotRegularReason(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || S_ISREG(st.st_mode))
        return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
}

// Why the file at path, its links followed, may not be replaced: EACCES (or the system's reason) when the user
// may not write it, 0 when the user may or when there is no such file. The system lets the superuser write any
// file; a file without any write permission is one somebody made read-only on purpose, and the superuser leaves
// it too. A folder is no read-only file: NotRegularReason names it.
int ReadOnlyReason(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return 0;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

// Creates folder/prefix + random letters exclusively, never through a link; the descriptor, or -1 with errno.
int CreateExclusive(const QByteArray& folder, const QByteArray& prefix, mode_t mode, QByteArray* name)
{
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        *name = folder + '/' + prefix + RandomLetters();
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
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
        ::unlink(temporary_.constData());
    temporary_.clear();
}

bool AtomicFile::Open()
{
    Cancel();
    error_ = 0;
    if (target_.isEmpty())
        return Fail(ENOENT);
    int errnum = 0;
    if (!FollowLinks(QFile::encodeName(target_), &final_, &errnum))
        return Fail(errnum);
    // The rename would replace whatever stands at the name: a folder, a device, a pipe or a socket, and a file
    // the user may not write, are left as they are.
    if (const int reason = NotRegularReason(final_))
        return Fail(reason);
    if (const int reason = ReadOnlyReason(final_))
        return Fail(reason);
    const QByteArray prefix = '.' + NameStart(NameOf(final_)) + ".part-";
    fd_ = CreateExclusive(FolderOf(final_), prefix, mode_ == NewFileMode::Private ? 0600 : 0666, &temporary_);
    if (fd_ < 0) {
        temporary_.clear();
        return Fail(errno);
    }
    // A replaced file keeps who may read it.
    struct stat old {};
    if (::stat(final_.constData(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd_, old.st_mode & 07777) != 0)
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
    if (atomic_file_internal::gSync(fd_) != 0)
        return Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return Fail(errno);
    if (::rename(temporary_.constData(), final_.constData()) != 0)
        return Fail(errno);
    temporary_.clear();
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
    QByteArray final;
    int errnum = 0;
    return FollowLinks(QFile::encodeName(path), &final, &errnum) && ReadOnlyReason(final) != 0;
}

QString CreateUniqueFile(const QString& folder, const QString& prefix, int* errnum)
{
    QByteArray name;
    const int fd = CreateExclusive(QFile::encodeName(folder), QFile::encodeName(prefix), 0600, &name);
    if (errnum)
        *errnum = fd < 0 ? errno : 0;
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(name);
}
