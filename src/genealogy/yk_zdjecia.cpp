#include "genealogy/yk_zdjecia.h"

#include "render/miniaturyunit.h"
#include "render/picture_file_check.h"
#include "render/rotate.h"
#include "services/atomic_file.h"
#include "services/http_manager.h"
#include "services/regular_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>


const QString kPobieranieTytul = QStringLiteral("Pobieranie zdjęć z internetu");
const qint64 kZdjecieMaxBytes = 50LL * 1024 * 1024;

namespace {

// Only these are fetched and cached; the extension comes from this list, never from the address itself.
const QString kPhotoExtensions[] = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                    QStringLiteral("gif"), QStringLiteral("bmp")};

YK_Downloader DefaultDownloader()
{
    return [](const QString& url, const QString& localFile) { return HttpDownloadFile(url, localFile, false); };
}

// The downloaded body counts only when it is a whole picture of a sane size: a JPEG cut short still decodes,
// grey where its data is missing.
bool IsPictureFile(const QString& path)
{
    QByteArray bytes;
    if (!WczytajPlik(path, kZdjecieMaxBytes, bytes) || bytes.isEmpty() || IsCutShortJpeg(bytes))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return !reader.read().isNull();
}

// A relative path belongs to the data file, not to wherever the program was started: beside the file first,
// then as written. Paths written on Windows have "\" between their parts.
QString BesideDataFile(const YK_Baza& baza, const QString& path)
{
    if (path.isEmpty() || baza.ImportowanyPlik.isEmpty() || IsUrl(path) || QFileInfo(path).isAbsolute())
        return path;
    QString relative = path;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString beside = QFileInfo(baza.ImportowanyPlik).absolutePath() + QLatin1Char('/') + relative;
    return QFileInfo::exists(beside) ? beside : path;
}

} // namespace

QString PobieranieZdjeciaTresc(const QString& address)
{
    QString wrapped = address;
    wrapped.replace(QStringLiteral("/"), QStringLiteral(" / "));
    wrapped.replace(QStringLiteral(" /  / "), QStringLiteral("//"));
    return QStringLiteral("Czy chcesz pobrać zdjęcie z internetu?\r\n\r\n") + wrapped;
}

QString ResolveMultimediaPath(const YK_Baza& baza, const QString& path)
{
    if (!path.startsWith(QLatin1String("[#]")))
        return BesideDataFile(baza, path);
    QString rest = path.mid(4);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = QFileInfo(baza.ImportowanyPlik).path();
    return QDir(folder).filePath(QStringLiteral("multimedia/") + rest);
}

QString PhotoAddressExtension(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return QString();
    const QString name = url.path().section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString extension = name.mid(dot + 1).toLower();
    for (const QString& known : kPhotoExtensions) {
        if (extension == known)
            return QLatin1Char('.') + known;
    }
    return QString();
}

QString YK_Baza::GetZdjecieFile(int32_t id, bool allowDownload)
{
    const YK_Miltimedia* entry = FindMultimedia(id);
    if (!entry)
        return QString();
    const QString address = entry->Plik;
    const QString extension = PhotoAddressExtension(address);
    if (!PobieranieDozwolone || !allowDownload || FolderCache.isEmpty() || extension.isEmpty())
        return address;

    // Only a file counts as the cached photo: a pipe or a folder at its name is never handed on as one.
    const QString stem = MD5Hex(OstatniPlik + address);
    const QString local = QDir(FolderCache).filePath(stem + extension);
    if (QFileInfo(local).isFile())
        return local;

    // "Tak na wszystkie" holds for the data file it was given for, not for files imported later.
    bool download = TakNaWszystkie && TakNaWszystkiePlik == OstatniPlik;
    if (!download) {
        const int answer = Pytania ? Pytania->AskDownloadZdjecie(address) : kOdpNie;
        if (answer == kOdpTakNaWszystkie) {
            TakNaWszystkie = true;
            TakNaWszystkiePlik = OstatniPlik;
        } else if (answer == kOdpNieNaWszystkie) {
            PobieranieDozwolone = false;
        }
        download = answer == kOdpTak || answer == kOdpTakNaWszystkie;
    }
    if (!download)
        return address;

    // Into a side file first, of a name nobody could have made beforehand: an error page or a cut-off body
    // never takes the photo's name.
    const YK_Downloader fetch = Pobieranie ? Pobieranie : DefaultDownloader();
    const QString part = CreateUniqueFile(FolderCache, QStringLiteral(".") + stem + QStringLiteral(".part-"));
    if (part.isEmpty())
        return address;
    const bool fetched = fetch && fetch(address, part) && IsPictureFile(part);
    if (fetched)
        QFile::rename(part, local);
    QFile::remove(part);
    return QFileInfo(local).isFile() ? local : address;
}
