/*
 * Remembers a data file's path with its size and modification time, and later tells whether a path
 * still names that unchanged file. A missing file is recorded as size and time -1.
 */
#include "services/plikwczytany.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

struct Stan {
    qint64 size = -1;
    qint64 mtimeMs = -1;
};

Stan StanPliku(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

} // namespace

void TPlikWczytany::Zapamietaj(const QString& path)
{
    const Stan stan = StanPliku(path);
    path_ = path;
    size_ = stan.size;
    mtimeMs_ = stan.mtimeMs;
}

void TPlikWczytany::Zapomnij()
{
    path_.clear();
    size_ = -1;
    mtimeMs_ = -1;
}

bool TPlikWczytany::TenSam(const QString& path) const
{
    if (path_.isEmpty() || path != path_)
        return false;
    const Stan stan = StanPliku(path);
    // A file that was missing when remembered and is still missing also matches.
    return stan.size == size_ && stan.mtimeMs == mtimeMs_;
}
