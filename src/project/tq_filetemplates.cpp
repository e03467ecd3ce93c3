#include "project/tq_filetemplates.h"

#include "project/cryptograph.h"

#include <QBuffer>
#include <QFileInfo>

namespace {
constexpr int kCornerPictureCount = 8;
constexpr int kBackgroundPictureCount = 11;
}

void TQ_FileTemplates::SetFolder(const QString& folder)
{
    Folder = folder;
}

QString TQ_FileTemplates::PathOf(const QString& name) const
{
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
        QBuffer plain;
        plain.open(QIODevice::WriteOnly);
        if (DecryptFileToStream(PathOf(name), Passphrase, &plain))
            entry->Data = plain.data();
    }
    entry->Size = int(entry->Data.size());
    Cache.push_back(std::move(entry));
    return Cache.back().get();
}
