#include "services/utilfunction.h"

#include <QLocale>

#include <cmath>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

QString UTILFormatFloat(double x, int digits)
{
    const double scale = std::pow(10.0, digits);
    const double shifted = x * scale + (x >= 0 ? 0.5 : -0.5);
    const double rounded = std::trunc(shifted) / scale;
    return QLocale().toString(rounded, 'f', digits);
}

QString UTILJoinText(const QString& text, const QString& separator, const QString& prefix, const QString& value)
{
    if (value.trimmed().isEmpty())
        return text;
    if (!text.isEmpty())
        return text + separator + prefix + value;
    return (prefix + value).trimmed();
}

void AdviseHugePages(void* data, size_t size)
{
#ifdef Q_OS_LINUX
    constexpr uintptr_t kHugePage = 2 << 20;
    const uintptr_t begin = (uintptr_t(data) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (uintptr_t(data) + size) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // only a hint: failure is fine
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}
