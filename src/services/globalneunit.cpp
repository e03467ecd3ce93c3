#include "services/globalneunit.h"

#include "project/cryptograph.h"
#include "services/atomic_file.h"
#include "services/regular_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <mutex>

const QString gProgramTitle = QStringLiteral("Veltrana");
QString gFormatPrefiksDataUrGlobal = QStringLiteral("*");
QString gFormatPrefiksDataZgGlobal = QString(QChar(0x2020));
QString gWersja;
QString gAppDataPath;
QString gYKIniFile;
QString gIniFile;
QString gDocumentsPath;
QString gDokumentyPathS;
QString gDokumentyPathP;
QString gDokumentyPathE;
QString gDownloadPath;
QString gMultimediaPath;
QString gPlikYK;
QString gFormatDatyGlobal;
bool gSprawdzNowaWersja = false;
bool gImportYKGedcomZmienTytul = false;
bool gImportYKGedcomUzyjRodowego = false;
bool gPokazOknoStart = false;

const QString kDefaultPrintServerHost = QStringLiteral("druk.zelvort.pl");
const QString kDefaultWebServerHost = QStringLiteral("www.zelvort.pl");
const QString kDefaultHelpServerHost = QStringLiteral("www.zelvort.pl");
QString gPrintServerHost = kDefaultPrintServerHost;
QString gTemplatePassphrase = QString::fromLatin1(kDefaultTemplatePassphrase);
QString gPdfOwnerPassword = QString::fromLatin1(kDefaultPdfOwnerPassword);
QString gWebServerHost = kDefaultWebServerHost;
QString gHelpServerHost = kDefaultHelpServerHost;

namespace {

constexpr qint64 kHashChunkBytes = 1 << 20;

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString UserAppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString UserDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void SetProgramFolders(const QString& appDataFolder, const QString& documentsFolder)
{
    const QDir appData(appDataFolder);
    gYKIniFile = appData.filePath(QStringLiteral("zelvort/yk/yk8.ini"));
    gAppDataPath = WithSlash(appData.filePath(QStringLiteral("zelvort/") + gProgramTitle));
    gIniFile = QDir(gAppDataPath).filePath(gProgramTitle + QStringLiteral(".ini"));
    gDocumentsPath = WithSlash(QDir(documentsFolder).filePath(gProgramTitle));
    const QDir documents(gDocumentsPath);
    gDokumentyPathS = documents.filePath(QStringLiteral("Szablony"));
    gDokumentyPathP = documents.filePath(QStringLiteral("Projekty"));
    gDokumentyPathE = documents.filePath(QStringLiteral("Eksport"));
    gDownloadPath = documents.filePath(QStringLiteral("Download"));
    gMultimediaPath = documents.filePath(QStringLiteral("Multimedia"));
}

QString ProgramTempPath()
{
    return WithSlash(QDir(gDocumentsPath).filePath(QStringLiteral("Temp")));
}

bool CreateProgramFolders()
{
    bool ok = true;
    for (const QString& folder : {ProgramTempPath(), gAppDataPath, gDocumentsPath, gDokumentyPathS, gDokumentyPathP,
                                  gDokumentyPathE, gDownloadPath, gMultimediaPath})
        ok = QDir().mkpath(folder) && ok;
    return ok;
}

QString MultimediaFilePath(const QString& name)
{
    return QDir(gMultimediaPath).filePath(name);
}

namespace {

// SHA-256 of what is left of an opened file from its start, in hexadecimal, each chunk also written to copy when
// given; empty when a read or write fails or the file grows past the bound of pictures.
QString Sha256HexFromStart(QFile& in, AtomicFile* copy)
{
    if (!in.seek(0))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 total = 0;
    for (;;) {
        const QByteArray chunk = in.read(kHashChunkBytes);
        if (chunk.isEmpty())
            break;
        total += chunk.size();
        if (total > kPictureFileMaxBytes || (copy && !copy->Write(chunk)))
            return {};
        hash.addData(chunk);
    }
    if (in.error() != QFileDevice::NoError)
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

// Stored photo name -> the file it was copied from, for this run.
QHash<QString, QString>& PhotoSources()
{
    static QHash<QString, QString> sources;
    return sources;
}

std::mutex& PhotoSourcesMutex()
{
    static std::mutex m;
    return m;
}

void NotePhotoSource(const QString& storedName, const QString& sourceFile)
{
    const std::lock_guard lock(PhotoSourcesMutex());
    PhotoSources().insert(storedName, QFileInfo(sourceFile).absoluteFilePath());
}

} // namespace

QString FileSha256Hex(const QString& file)
{
    QFile in;
    return OtworzDoOdczytu(file, kPictureFileMaxBytes, in) ? Sha256HexFromStart(in, nullptr) : QString();
}

QString MultimediaStorePhoto(const QString& sourceFile)
{
    // One opening for the digest and the copy, so that the stored bytes are those the name was made from.
    // An unreadable source has no digest; storing it under its extension alone would let every such photo share
    // one name.
    QFile in;
    if (gMultimediaPath.isEmpty() || !OtworzDoOdczytu(sourceFile, kPictureFileMaxBytes, in))
        return {};
    const QString sha = Sha256HexFromStart(in, nullptr);
    if (sha.isEmpty())
        return {};
    const QString suffix = QFileInfo(sourceFile).suffix();
    const QString name = suffix.isEmpty() ? sha : sha + QLatin1Char('.') + suffix;
    const QString target = MultimediaFilePath(name);
    if (!QFileInfo(target).isFile()) {
        // Copied whole or not at all, and digested again: a copy cut short, or a file changed while it was read,
        // would stand for the photo under its digest for good. An existing file holds the same content; anything
        // else at the name (a folder, a pipe, a device) is no photo and is left as it is.
        AtomicFile copy(target, NewFileMode::Private);
        if (!copy.Open() || Sha256HexFromStart(in, &copy) != sha || !copy.Commit())
            return {};
    }
    if (!QFileInfo(target).isFile())
        return {};
    NotePhotoSource(name, sourceFile);
    return name;
}

QString MultimediaPhotoSource(const QString& storedName)
{
    const std::lock_guard lock(PhotoSourcesMutex());
    return PhotoSources().value(storedName);
}
