#include "ui/programsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <QUuid>

#include <cerrno>
#include <optional>

#include "services/atomic_file.h"
#include "services/globalneunit.h"
#include "services/regular_file.h"

namespace {

const QDate kDayZero(1899, 12, 30);
const QString kBlankMark = QStringLiteral("#");
// Far above any settings file a person or a program writes, far below what would strain the memory.
constexpr qint64 kSettingsFileMaxBytes = 4LL << 20;

// The Yakronik program's file is a Windows program's, wholly in the Central European code page when it is not
// UTF-8; our own file is UTF-8, where only a line someone wrote by hand in that code page may differ.
enum class CodePageFallback { WholeFile, PerLine };

QString DecodeCentralEuropean(const QByteArray& bytes)
{
    QStringDecoder cp1250("windows-1250");
    return cp1250.isValid() ? QString(cp1250(bytes)) : QString::fromLatin1(bytes);
}

// The text when the bytes are valid UTF-8.
std::optional<QString> DecodeUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

QString DecodeIniBytes(const QByteArray& bytes, CodePageFallback fallback)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                    : QStringDecoder::Utf16BE);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (std::optional<QString> text = DecodeUtf8(bytes))
        return *text;
    if (fallback == CodePageFallback::WholeFile)
        return DecodeCentralEuropean(bytes);
    // One line in another code page must not turn the letters of every other line into wrong ones, which the
    // next close would write back for good.
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n')) {
        const std::optional<QString> text = DecodeUtf8(line);
        lines.append(text ? *text : DecodeCentralEuropean(line));
    }
    return lines.join(QLatin1Char('\n'));
}

// An INI file as its lines, read and written by the rules of Windows INI files: sections and keys without
// regard to case, the first line of a key wins, a value is the text after its "=" without the blanks around
// it and without one pair of enclosing double quotes, and nothing else in it is special (commas, semicolons,
// backslashes are the value's own). A write replaces the line of each key it sets and leaves every other line
// as the user or another program left it.
class IniPlik {
public:
    // A missing or unreadable file reads as an empty one; ReadError() tells the two apart. Only a regular file
    // within the bound is read: a device, a pipe or a huge file would take the memory or wait for ever.
    static IniPlik FromFile(const QString& path, CodePageFallback fallback = CodePageFallback::PerLine)
    {
        QByteArray bytes;
        int errnum = 0;
        const bool read = !path.isEmpty() && WczytajPlik(path, kSettingsFileMaxBytes, bytes, &errnum);
        IniPlik ini(read ? DecodeIniBytes(bytes, fallback) : QString());
        ini.path_ = path;
        ini.readError_ = read || path.isEmpty() || errnum == ENOENT ? 0 : errnum;
        return ini;
    }

    // Why an existing file was not read (the reader's error number); 0 when it was read or does not exist.
    int ReadError() const { return readError_; }

    explicit IniPlik(const QString& text)
    {
        lines_ = text.split(QLatin1Char('\n'));
        if (!lines_.isEmpty() && lines_.constLast().isEmpty())
            lines_.removeLast();
        for (QString& line : lines_) {
            if (line.endsWith(QLatin1Char('\r'))) {
                line.chop(1);
                crlf_ = true;
            }
        }
    }

    std::optional<QString> Value(const QString& section, const QString& key) const
    {
        const int index = Find(section, key).line;
        if (index < 0)
            return std::nullopt;
        const QString& line = lines_[index];
        const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
        return Enclosed(value) ? value.mid(1, value.size() - 2) : value;
    }

    QString Text(const QString& section, const QString& key, const QString& fallback) const
    {
        return Value(section, key).value_or(fallback);
    }

    void SetValue(const QString& section, const QString& key, QString value)
    {
        // One line per key: a line break would start another key.
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Blanks at the ends, or enclosing quotes, would be taken off when read: quotes keep them.
        if (value != value.trimmed() || Enclosed(value))
            value = QLatin1Char('"') + value + QLatin1Char('"');
        const QString line = key + QLatin1Char('=') + value;
        const Place place = Find(section, key);
        if (place.line >= 0) {
            lines_[place.line] = line;
        } else if (place.sectionEnd >= 0) {
            lines_.insert(place.sectionEnd, line);
        } else {
            if (!lines_.isEmpty() && !lines_.constLast().trimmed().isEmpty())
                lines_.append(QString());
            lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
            lines_.append(line);
        }
    }

    // False with the system's error number in errnum (when given) when the file could not be written. A file
    // that could not be read is never written: its lines would be lost; nor one over the size the reader takes
    // (EFBIG).
    bool Save(int* errnum = nullptr) const
    {
        if (readError_ != 0) {
            if (errnum)
                *errnum = readError_;
            return false;
        }
        const QString eol = crlf_ ? QStringLiteral("\r\n") : QStringLiteral("\n");
        QString text;
        for (const QString& line : lines_)
            text += line + eol;
        const QByteArray bytes = text.toUtf8();
        // A file its reader would not take is not written: the old one stays, and is read at the next start.
        if (bytes.size() > kSettingsFileMaxBytes) {
            if (errnum)
                *errnum = EFBIG;
            return false;
        }
        QDir().mkpath(QFileInfo(path_).absolutePath());
        return WriteFileAtomically(path_, bytes, NewFileMode::Private, errnum);
    }

private:
    struct Place {
        int line = -1;       // the key's line
        int sectionEnd = -1; // after the section's last line that is not blank
    };

    static bool Enclosed(const QString& value)
    {
        return value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
    }

    static bool IsSection(const QString& trimmed)
    {
        return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
    }

    // The first line of the key in a section of that name; a missing key goes at the end of the first one.
    Place Find(const QString& section, const QString& key) const
    {
        Place place;
        bool inSection = false;
        int sections = 0;
        for (int i = 0; i < lines_.size(); ++i) {
            const QString line = lines_[i].trimmed();
            if (IsSection(line)) {
                inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
                if (inSection && ++sections == 1)
                    place.sectionEnd = i + 1;
                continue;
            }
            if (!inSection || line.isEmpty())
                continue;
            if (sections == 1)
                place.sectionEnd = i + 1;
            if (line.startsWith(QLatin1Char(';')))
                continue;
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals >= 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                place.line = i;
                return place;
            }
        }
        return place;
    }

    QString path_;
    QStringList lines_;
    bool crlf_ = false;
    int readError_ = 0;
};

// A bool key is a whole number, any value but 0 meaning true; anything else gives the default.
bool ReadBool(const IniPlik& ini, const QString& section, const QString& key, bool fallback)
{
    const std::optional<QString> value = ini.Value(section, key);
    if (!value)
        return fallback;
    bool ok = false;
    const int number = value->toInt(&ok, 10);
    return ok ? number != 0 : fallback;
}

// A folder key replaces the folder only when it holds more than blanks.
void ReadFolder(const IniPlik& ini, const QString& key, QString& folder)
{
    const QString value = ini.Text(QStringLiteral("Foldery"), key, folder);
    if (!value.trimmed().isEmpty())
        folder = value;
}

QString YKDataFile(const IniPlik& ykIni)
{
    return ykIni.Text(QStringLiteral("Dane"), QStringLiteral("Baza"), QString());
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

namespace ProgramSettings {

QString Read(const QString& iniFile, const QString& ykIniFile, QString& lastProject)
{
    QStringList notRead;
    const IniPlik ini = IniPlik::FromFile(iniFile);
    if (ini.ReadError() != 0)
        notRead.append(ZPowodemOdczytu(QStringLiteral("Nie wczytano pliku ustawień [") + iniFile +
                                           QStringLiteral("]: program użyje ustawień domyślnych i nie zapisze "
                                                          "tego pliku przy zamknięciu."),
                                       ini.ReadError()));
    const QString baza = QStringLiteral("Baza");
    const QString ogolne = QStringLiteral("Ogolne");
    ReadFolder(ini, QStringLiteral("gDokumentyPathS"), gDokumentyPathS);
    ReadFolder(ini, QStringLiteral("gDokumentyPathP"), gDokumentyPathP);
    ReadFolder(ini, QStringLiteral("gDokumentyPathE"), gDokumentyPathE);
    lastProject = ini.Text(baza, QStringLiteral("LastProject"), QString());
    gSprawdzNowaWersja = ReadBool(ini, ogolne, QStringLiteral("SprawdzNowaWersja"), true);
    gImportYKGedcomZmienTytul = ReadBool(ini, ogolne, QStringLiteral("ImportYKGedcomZmienTytul"), true);
    gImportYKGedcomUzyjRodowego = ReadBool(ini, ogolne, QStringLiteral("ImportYKGedcomUzyjRodowego"), true);
    gPlikYK = ini.Text(baza, QStringLiteral("gPlikYK"), gPlikYK);
    gPokazOknoStart = ReadBool(ini, ogolne, QStringLiteral("gPokazOknoStart"), true);
    gFormatDatyGlobal = ini.Text(ogolne, QStringLiteral("gFormatDatyGlobal"), gFormatDatyGlobal);
    gFormatPrefiksDataUrGlobal = ini.Text(ogolne, QStringLiteral("gFormatPrefiksDataUrGlobal"),
                                          gFormatPrefiksDataUrGlobal)
                                     .replace(kBlankMark, QStringLiteral(" "));
    gFormatPrefiksDataZgGlobal = ini.Text(ogolne, QStringLiteral("gFormatPrefiksDataZgGlobal"),
                                          gFormatPrefiksDataZgGlobal)
                                     .replace(kBlankMark, QStringLiteral(" "));
    // The maker's servers are settings too; they are only read, so a build can change the defaults.
    const QString serwery = QStringLiteral("Serwery");
    gWebServerHost = ini.Text(serwery, QStringLiteral("WebServer"), gWebServerHost);
    gHelpServerHost = ini.Text(serwery, QStringLiteral("HelpServer"), gHelpServerHost);
    gPrintServerHost = ini.Text(serwery, QStringLiteral("PrintServer"), gPrintServerHost);
    // So are the built-in passwords; they are never written back, so the file holds them only when set by hand.
    const QString hasla = QStringLiteral("Hasla");
    gTemplatePassphrase = ini.Text(hasla, QStringLiteral("Szablony"), gTemplatePassphrase);
    gPdfOwnerPassword = ini.Text(hasla, QStringLiteral("Pdf"), gPdfOwnerPassword);
    if (gPlikYK.isEmpty()) {
        const IniPlik yk = IniPlik::FromFile(ykIniFile, CodePageFallback::WholeFile);
        gPlikYK = YKDataFile(yk);
        if (yk.ReadError() != 0)
            notRead.append(ZPowodemOdczytu(QStringLiteral("Nie wczytano pliku ustawień programu Yakronik [") +
                                               ykIniFile + QStringLiteral("]."),
                                           yk.ReadError()));
    }
    return notRead.join(QStringLiteral("\n\n"));
}

bool Write(const QString& iniFile, const QString& lastProject, const QString& programFile, int* errnum)
{
    if (errnum)
        *errnum = 0;
    // The user's choice, or what the start already said: either way the file is left as it is.
    if (IsReadOnlyFile(iniFile))
        return true;
    IniPlik ini = IniPlik::FromFile(iniFile);
    if (ini.ReadError() != 0)
        return true;
    const QString foldery = QStringLiteral("Foldery");
    const QString baza = QStringLiteral("Baza");
    const QString ogolne = QStringLiteral("Ogolne");
    ini.SetValue(foldery, QStringLiteral("gDokumentyPathS"), gDokumentyPathS);
    ini.SetValue(foldery, QStringLiteral("gDokumentyPathP"), gDokumentyPathP);
    ini.SetValue(foldery, QStringLiteral("gDokumentyPathE"), gDokumentyPathE);
    ini.SetValue(ogolne, QStringLiteral("SprawdzNowaWersja"), BoolText(gSprawdzNowaWersja));
    ini.SetValue(ogolne, QStringLiteral("Wersja"), gWersja);
    ini.SetValue(ogolne, QStringLiteral("Exe"), programFile);
    ini.SetValue(ogolne, QStringLiteral("ImportYKGedcomZmienTytul"), BoolText(gImportYKGedcomZmienTytul));
    ini.SetValue(ogolne, QStringLiteral("ImportYKGedcomUzyjRodowego"), BoolText(gImportYKGedcomUzyjRodowego));
    ini.SetValue(baza, QStringLiteral("gPlikYK"), gPlikYK);
    ini.SetValue(ogolne, QStringLiteral("gFormatDatyGlobal"), gFormatDatyGlobal);
    ini.SetValue(baza, QStringLiteral("LastProject"), lastProject);
    ini.SetValue(ogolne, QStringLiteral("gPokazOknoStart"), BoolText(gPokazOknoStart));
    ini.SetValue(ogolne, QStringLiteral("gFormatPrefiksDataZgGlobal"),
                 QString(gFormatPrefiksDataZgGlobal).replace(QStringLiteral(" "), kBlankMark));
    ini.SetValue(ogolne, QStringLiteral("gFormatPrefiksDataUrGlobal"),
                 QString(gFormatPrefiksDataUrGlobal).replace(QStringLiteral(" "), kBlankMark));
    return ini.Save(errnum);
}

QString IniTextValue(const QString& text, const QString& section, const QString& key)
{
    return IniPlik(text).Text(section, key, QString());
}

QString ReadYKDataFile(const QString& ykIniFile)
{
    return YKDataFile(IniPlik::FromFile(ykIniFile, CodePageFallback::WholeFile));
}

int DayNumber(const QDate& date)
{
    return int(kDayZero.daysTo(date));
}

int ReadNextCheckDay(const QString& iniFile)
{
    bool ok = false;
    const int day = IniPlik::FromFile(iniFile)
                        .Text(QStringLiteral("Aktualizacja"), QStringLiteral("Sprawdz"), QString())
                        .toInt(&ok);
    return ok ? day : 0;
}

bool WriteNextCheckDay(const QString& iniFile, int day)
{
    IniPlik ini = IniPlik::FromFile(iniFile);
    ini.SetValue(QStringLiteral("Aktualizacja"), QStringLiteral("Sprawdz"), QString::number(day));
    return ini.Save();
}

QString InstallationId(const QString& iniFile)
{
    const QString section = QStringLiteral("Ogolne");
    const QString key = QStringLiteral("Instalacja");
    IniPlik ini = IniPlik::FromFile(iniFile);
    const QUuid stored = QUuid::fromString(ini.Text(section, key, QString()));
    if (!stored.isNull())
        return stored.toString(QUuid::WithoutBraces);
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ini.SetValue(section, key, made);
    ini.Save();
    return made;
}

} // namespace ProgramSettings
