/*
 * Opens and reads files through POSIX calls behind a QFile. OtworzDoOdczytu checks the name with
 * stat, opens it without blocking, checks the opened descriptor again and hands it to the QFile.
 * WczytajOtwarty then reads that descriptor at offsets until end of file, growing the buffer as
 * needed. Every failure returns false with an errno-style number, which OpisBleduOdczytu and
 * ZPowodemOdczytu turn into Polish text for the user.
 */
#include "services/regular_file.h"

#include "services/utilfunction.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 64 KiB: the least the read buffer grows by once the size reported by fstat has been filled.
constexpr qint64 kGrowStepBytes = 64 << 10;

// Stores the error only when the caller asked for it and returns false, so each failing path ends
// in one return.
bool Fail(int* errnum, int error)
{
    if (errnum)
        *errnum = error;
    return false;
}

int NotRegular(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
}

} // namespace

bool OtworzDoOdczytu(const QString& path, qint64 maxBytes, QFile& file, int* errnum)
{
    // A file left open from an earlier use is closed first, so a failure never leaves the old file
    // open in the caller's QFile.
    if (file.isOpen())
        file.close();
    if (path.isEmpty())
        return Fail(errnum, ENOENT);
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening too: opening a device may itself do something.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return Fail(errnum, errno);
    if (!S_ISREG(st.st_mode))
        return Fail(errnum, NotRegular(st));
    if (st.st_size > maxBytes)
        return Fail(errnum, EFBIG);
    // Without waiting: the name may have been swapped for a pipe meanwhile, which would wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Fail(errnum, errno);
    int error = 0;
    // Checked again on the opened descriptor, since the name may now lead somewhere other than
    // what the stat above saw; only this check covers what will actually be read.
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = NotRegular(st);
    else if (st.st_size > maxBytes)
        error = EFBIG;
    else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0) {
        file.setFileName(path);
        // With AutoCloseHandle the QFile closes the descriptor when it is closed or destroyed.
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (errnum)
                *errnum = 0;
            return true;
        }
        error = EIO;
    }
    ::close(fd);
    return Fail(errnum, error);
}

bool WczytajOtwarty(QFile& file, qint64 maxBytes, QByteArray& bytes, int* errnum)
{
    bytes.clear();
    const int fd = file.handle();
    struct stat st {};
    if (fd < 0)
        return Fail(errnum, EBADF);
    if (::fstat(fd, &st) != 0)
        return Fail(errnum, errno);
    if (st.st_size > maxBytes)
        return Fail(errnum, EFBIG);
    // Read at offsets, so that a reader working on the same opening keeps its place.
    bytes = QByteArray(qsizetype(st.st_size), Qt::Uninitialized);
    AdviseHugePages(bytes.data(), size_t(bytes.size()));
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            // The file may have grown meanwhile: read on, one byte past the bound at most.
            if (done > maxBytes) {
                bytes.clear();
                return Fail(errnum, EFBIG);
            }
            // Grows by a quarter of what was read or by 64 KiB, whichever is larger, but never
            // past maxBytes + 1. For example, a 100-byte file with maxBytes 1 MiB is read whole,
            // then the buffer grows to 65636 and the next pread returns 0. Filling maxBytes + 1
            // bytes shows that the file is too large.
            bytes.resize(qsizetype(std::min(done + std::max(done / 4, kGrowStepBytes), maxBytes + 1)));
        }
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            bytes.clear();
            return Fail(errnum, error);
        }
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(qsizetype(done));
    if (errnum)
        *errnum = 0;
    return true;
}

bool WczytajPlik(const QString& path, qint64 maxBytes, QByteArray& bytes, int* errnum)
{
    QFile file;
    bytes.clear();
    return OtworzDoOdczytu(path, maxBytes, file, errnum) && WczytajOtwarty(file, maxBytes, bytes, errnum);
}

QString OpisBleduOdczytu(int errnum)
{
    struct Opis {
        int Errnum;
        const char* Tekst;
    };
    static const Opis kOpisy[] = {
        {ENOENT, "Plik nie istnieje."},
        {EACCES, "Brak uprawnień do odczytu pliku."},
        {EPERM, "Brak uprawnień do odczytu pliku."},
        {EISDIR, "W tym miejscu jest folder, a nie plik."},
        {ENODEV, "To nie jest zwykły plik, lecz urządzenie, potok lub gniazdo."},
        {ENXIO, "To nie jest zwykły plik, lecz urządzenie, potok lub gniazdo."},
        {EFBIG, "Plik jest za duży."},
        {EOVERFLOW, "Plik jest za duży."},
        {ENOTDIR, "Część ścieżki nie jest folderem."},
        {ENAMETOOLONG, "Nazwa pliku jest za długa."},
        {ELOOP, "Ścieżka zawiera zbyt wiele dowiązań."},
        {EIO, "Błąd odczytu dysku."},
        {EMFILE, "Otwarto zbyt wiele plików."},
        {ENFILE, "Otwarto zbyt wiele plików."},
        {ENOMEM, "Za mało pamięci, aby wczytać plik."},
    };
    for (const Opis& opis : kOpisy) {
        if (opis.Errnum == errnum)
            return QString::fromUtf8(opis.Tekst);
    }
    if (errnum == 0)
        return QStringLiteral("Nieznany błąd odczytu.");
    return QStringLiteral("Błąd systemu plików nr %1.").arg(errnum);
}

QString ZPowodemOdczytu(const QString& message, int errnum)
{
    return errnum == 0 ? message : message + QLatin1Char('\n') + OpisBleduOdczytu(errnum);
}
