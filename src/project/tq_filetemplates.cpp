/*
 * Keeps the enciphered template pictures of one folder: a name becomes a path under Folder, is
 * deciphered into memory on first request and stays cached for the rest of the run.
 * EncryptPlainPictures writes the ".shp" files that GetTemplate later deciphers, both using
 * Passphrase. A name that gives no data is still cached, with empty Data.
 */
#include "project/tq_filetemplates.h"

#include "project/cryptograph.h"

#include <QBuffer>
#include <QFileInfo>

namespace {
// Pictures are numbered from 1 up to these counts, e.g. "naroznik_1" to "naroznik_8".
constexpr int kCornerPictureCount = 8;
constexpr int kBackgroundPictureCount = 11;

// Checks only the leading PNG signature or JPEG start marker; GetTemplate uses this to judge
// whether a passphrase gave a picture.
bool IsPicture(const QByteArray& bytes)
{
    return bytes.startsWith("\x89PNG\r\n\x1A\n") || bytes.startsWith("\xFF\xD8\xFF");
}

QByteArray Deciphered(const QString& path, const QString& passphrase)
{
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    // The result is empty when deciphering fails, whatever had already been written to the buffer.
    return DecryptFileToStream(path, passphrase, &plain) ? plain.data() : QByteArray();
}
}

void TQ_FileTemplates::SetFolder(const QString& folder)
{
    Folder = folder;
}

QString TQ_FileTemplates::PathOf(const QString& name) const
{
    // A "/" is added only between a non-empty folder and the name: "tpl" gives "tpl/tlo_1.shp",
    // while "tpl/" and "" are joined as they are.
    if (Folder.isEmpty() || Folder.endsWith(QLatin1Char('/')))
        return Folder + name;
    return Folder + QLatin1Char('/') + name;
}

bool TQ_FileTemplates::EncryptPlainPictures(const QString& passphrase)
{
    Passphrase = passphrase;
    bool all = true;
    auto encipher = [this, &all](const QString& stem, int count, const QString& plainExtension) {
        for (int n = 1; n <= count; ++n) {
            const QString plain = PathOf(stem + QString::number(n) + plainExtension);
            // A plain picture that is not there is skipped and does not count as a failure.
            if (QFileInfo(plain).isFile()
                && !EncryptFile(plain, PathOf(stem + QString::number(n) + QStringLiteral(".shp")), Passphrase))
                all = false;
        }
    };
    encipher(QStringLiteral("naroznik_"), kCornerPictureCount, QStringLiteral(".png"));
    encipher(QStringLiteral("tlo_"), kBackgroundPictureCount, QStringLiteral(".jpg"));
    return all;
}

TQ_FileTemplate* TQ_FileTemplates::GetTemplate(const QString& name, bool load)
{
    // Linear search by exact name; entries that failed also match, so they are never read again.
    for (const auto& entry : Cache) {
        if (entry->Name == name)
            return entry.get();
    }
    if (!load)
        return nullptr;
    auto entry = std::make_unique<TQ_FileTemplate>();
    entry->Name = name;
    // Names are file names inside the folder, never paths.
    if (!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))) {
        entry->Data = Deciphered(PathOf(name), Passphrase);
        // The shipped pictures are enciphered with the built-in passphrase; another one set in the program
        // settings must not hide them.
        const QString builtIn = QString::fromLatin1(kDefaultTemplatePassphrase);
        if (!IsPicture(entry->Data) && Passphrase != builtIn) {
            QByteArray shipped = Deciphered(PathOf(name), builtIn);
            if (IsPicture(shipped))
                entry->Data = std::move(shipped);
        }
    }
    entry->Size = int(entry->Data.size());
    Cache.push_back(std::move(entry));
    // Each entry lives in its own heap block, so the returned pointer stays valid when Cache
    // grows.
    return Cache.back().get();
}
