#include "ui/programsettings.h"

#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QUuid>

#include "services/globalneunit.h"

namespace {

const QDate kDayZero(1899, 12, 30);
const QString kBlankMark = QStringLiteral("#");

// A bool key is a whole number, any value but 0 meaning true; anything else gives the default.
bool ReadBool(const QSettings& ini, const QString& key, bool fallback)
{
    const QVariant value = ini.value(key);
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok, 10);
    return ok ? number != 0 : fallback;
}

QString ReadText(const QSettings& ini, const QString& key, const QString& fallback)
{
    const QVariant value = ini.value(key);
    return value.isValid() ? value.toString() : fallback;
}

// A folder key replaces the folder only when it holds more than blanks.
void ReadFolder(const QSettings& ini, const QString& key, QString& folder)
{
    const QString value = ReadText(ini, key, folder);
    if (!value.trimmed().isEmpty())
        folder = value;
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString DecodeIniBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                    : QStringDecoder::Utf16BE);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // The Yakronik program is a Windows program: its file is in the Central European code page.
    QStringDecoder cp1250("windows-1250");
    return cp1250.isValid() ? QString(cp1250(bytes)) : QString::fromLatin1(bytes);
}

} // namespace

namespace ProgramSettings {

void Read(const QString& iniFile, const QString& ykIniFile, QString& lastProject)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ReadFolder(ini, QStringLiteral("Foldery/gDokumentyPathS"), gDokumentyPathS);
    ReadFolder(ini, QStringLiteral("Foldery/gDokumentyPathP"), gDokumentyPathP);
    ReadFolder(ini, QStringLiteral("Foldery/gDokumentyPathE"), gDokumentyPathE);
    lastProject = ReadText(ini, QStringLiteral("Baza/LastProject"), QString());
    gSprawdzNowaWersja = ReadBool(ini, QStringLiteral("Ogolne/SprawdzNowaWersja"), true);
    gImportYKGedcomZmienTytul = ReadBool(ini, QStringLiteral("Ogolne/ImportYKGedcomZmienTytul"), true);
    gImportYKGedcomUzyjRodowego = ReadBool(ini, QStringLiteral("Ogolne/ImportYKGedcomUzyjRodowego"), true);
    gPlikYK = ReadText(ini, QStringLiteral("Baza/gPlikYK"), gPlikYK);
    gPokazOknoStart = ReadBool(ini, QStringLiteral("Ogolne/gPokazOknoStart"), true);
    gFormatDatyGlobal = ReadText(ini, QStringLiteral("Ogolne/gFormatDatyGlobal"), gFormatDatyGlobal);
    gFormatPrefiksDataUrGlobal = ReadText(ini, QStringLiteral("Ogolne/gFormatPrefiksDataUrGlobal"),
                                          gFormatPrefiksDataUrGlobal)
                                     .replace(kBlankMark, QStringLiteral(" "));
    gFormatPrefiksDataZgGlobal = ReadText(ini, QStringLiteral("Ogolne/gFormatPrefiksDataZgGlobal"),
                                          gFormatPrefiksDataZgGlobal)
                                     .replace(kBlankMark, QStringLiteral(" "));
    // The maker's servers are settings too; they are only read, so a build can change the defaults.
    gWebServerHost = ReadText(ini, QStringLiteral("Serwery/WebServer"), gWebServerHost);
    gHelpServerHost = ReadText(ini, QStringLiteral("Serwery/HelpServer"), gHelpServerHost);
    gPrintServerHost = ReadText(ini, QStringLiteral("Serwery/PrintServer"), gPrintServerHost);
    // So are the built-in passwords; they are never written back, so the file holds them only when set by hand.
    gTemplatePassphrase = ReadText(ini, QStringLiteral("Hasla/Szablony"), gTemplatePassphrase);
    gPdfOwnerPassword = ReadText(ini, QStringLiteral("Hasla/Pdf"), gPdfOwnerPassword);
    if (gPlikYK.isEmpty())
        gPlikYK = ReadYKDataFile(ykIniFile);
}

bool Write(const QString& iniFile, const QString& lastProject, const QString& programFile)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Foldery/gDokumentyPathS"), gDokumentyPathS);
    ini.setValue(QStringLiteral("Foldery/gDokumentyPathP"), gDokumentyPathP);
    ini.setValue(QStringLiteral("Foldery/gDokumentyPathE"), gDokumentyPathE);
    ini.setValue(QStringLiteral("Ogolne/SprawdzNowaWersja"), BoolText(gSprawdzNowaWersja));
    ini.setValue(QStringLiteral("Ogolne/Wersja"), gWersja);
    ini.setValue(QStringLiteral("Ogolne/Exe"), programFile);
    ini.setValue(QStringLiteral("Ogolne/ImportYKGedcomZmienTytul"), BoolText(gImportYKGedcomZmienTytul));
    ini.setValue(QStringLiteral("Ogolne/ImportYKGedcomUzyjRodowego"), BoolText(gImportYKGedcomUzyjRodowego));
    ini.setValue(QStringLiteral("Baza/gPlikYK"), gPlikYK);
    ini.setValue(QStringLiteral("Ogolne/gFormatDatyGlobal"), gFormatDatyGlobal);
    ini.setValue(QStringLiteral("Baza/LastProject"), lastProject);
    ini.setValue(QStringLiteral("Ogolne/gPokazOknoStart"), BoolText(gPokazOknoStart));
    ini.setValue(QStringLiteral("Ogolne/gFormatPrefiksDataZgGlobal"),
                 QString(gFormatPrefiksDataZgGlobal).replace(QStringLiteral(" "), kBlankMark));
    ini.setValue(QStringLiteral("Ogolne/gFormatPrefiksDataUrGlobal"),
                 QString(gFormatPrefiksDataUrGlobal).replace(QStringLiteral(" "), kBlankMark));
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString IniTextValue(const QString& text, const QString& section, const QString& key)
{
    bool inSection = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inSection || equals < 0 || line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

QString ReadYKDataFile(const QString& ykIniFile)
{
    QFile file(ykIniFile);
    if (ykIniFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return IniTextValue(DecodeIniBytes(file.readAll()), QStringLiteral("Dane"), QStringLiteral("Baza"));
}

int DayNumber(const QDate& date)
{
    return int(kDayZero.daysTo(date));
}

int ReadNextCheckDay(const QString& iniFile)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    bool ok = false;
    const int day = ini.value(QStringLiteral("Aktualizacja/Sprawdz")).toString().trimmed().toInt(&ok);
    return ok ? day : 0;
}

bool WriteNextCheckDay(const QString& iniFile, int day)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Aktualizacja/Sprawdz"), QString::number(day));
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString InstallationId(const QString& iniFile)
{
    const QString key = QStringLiteral("Ogolne/Instalacja");
    QSettings ini(iniFile, QSettings::IniFormat);
    const QUuid stored = QUuid::fromString(ini.value(key).toString().trimmed());
    if (!stored.isNull())
        return stored.toString(QUuid::WithoutBraces);
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ini.setValue(key, made);
    ini.sync();
    return made;
}

} // namespace ProgramSettings
