/*
 * Small helpers for formatting and messages: rounding a number into locale text, turning a write
 * errno into a Polish sentence, cutting and joining texts, and hinting the kernel to back a buffer
 * with huge pages.
 */
#include "services/utilfunction.h"

#include "services/atomic_file.h"

#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

QString UTILFormatFloat(double x, int digits)
{
    const double scale = std::pow(10.0, digits);
    // Rounds half away from zero by adding ±0.5 before truncating. For example, -1.25 with one
    // decimal gives -12.5 - 0.5 = -13, so -1.3.
    const double shifted = x * scale + (x >= 0 ? 0.5 : -0.5);
    const double rounded = std::trunc(shifted) / scale;
    return QLocale().toString(rounded, 'f', digits);
}

QString OpisBleduPliku(int errnum)
{
    struct Opis {
        int Errnum;
        const char* Tekst;
    };
    static const Opis kOpisy[] = {
        {EACCES, "Brak uprawnień do zapisu pliku w tym miejscu."},
        {EPERM, "System nie pozwala zapisać pliku w tym miejscu."},
        {ENOENT, "Folder nie istnieje."},
        {ENOTDIR, "Część ścieżki nie jest folderem."},
        {EISDIR, "W tym miejscu jest folder o tej samej nazwie."},
        {ENODEV, "W tym miejscu jest urządzenie, potok lub gniazdo, a nie zwykły plik."},
        {ENOSPC, "Brak miejsca na dysku."},
        {EDQUOT, "Przekroczono przydział miejsca na dysku."},
        {EROFS, "Dysk jest tylko do odczytu."},
        {ENAMETOOLONG, "Nazwa pliku jest za długa."},
        {EBUSY, "Plik jest używany przez inny program."},
        {ETXTBSY, "Plik jest używany przez inny program."},
        {EMFILE, "Otwarto zbyt wiele plików."},
        {ENFILE, "Otwarto zbyt wiele plików."},
        {EIO, "Błąd odczytu lub zapisu dysku."},
        {EXDEV, "Nie można przenieść pliku na inny dysk."},
        {EFBIG, "Plik jest za duży."},
        {ELOOP, "Ścieżka zawiera zbyt wiele dowiązań."},
        {EINVAL, "Nieprawidłowa nazwa pliku."},
        {kUntrustedLinkError, "Ścieżka prowadzi przez dowiązanie innego użytkownika w folderze, w którym każdy może "
                              "zapisywać pliki; ze względów bezpieczeństwa program za nim nie podąża."},
    };
    // The first matching entry wins. 0 gets the unknown-error text, and any other unlisted number
    // is shown as it is.
    for (const Opis& opis : kOpisy) {
        if (opis.Errnum == errnum)
            return QString::fromUtf8(opis.Tekst);
    }
    if (errnum == 0)
        return QStringLiteral("Nieznany błąd zapisu.");
    return QStringLiteral("Błąd systemu plików nr %1.").arg(errnum);
}

QStringView UTILCutText(QStringView text, qsizetype max)
{
    if (text.size() <= max)
        return text;
    qsizetype end = std::max<qsizetype>(max, 0);
    // Cutting right after a high surrogate would leave half a character, so that surrogate is
    // dropped too. For example, "ab" followed by one emoji (four code units) cut to 3 gives "ab".
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.first(end);
}

QString UTILJoinText(const QString& text, const QString& separator, const QString& prefix, const QString& value)
{
    if (value.trimmed().isEmpty())
        return text;
    if (!text.isEmpty())
        return text + separator + prefix + value;
    // Without earlier text no separator is added, and spaces at either end of prefix + value are
    // trimmed away.
    return (prefix + value).trimmed();
}

void AdviseHugePages(void* data, size_t size)
{
#ifdef Q_OS_LINUX
    constexpr uintptr_t kHugePage = 2 << 20;
    // Only whole 2 MiB pages lying inside the buffer are advised. A buffer at 1 MiB of size 5 MiB
    // gives begin 2 MiB and end 6 MiB, so 4 MiB is advised; a span holding no whole aligned page
    // advises nothing.
    const uintptr_t begin = (uintptr_t(data) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (uintptr_t(data) + size) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // only a hint: failure is fine
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}
