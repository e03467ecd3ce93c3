/*
 * Keeps a project or template file as a list of "name=value" lines, where a name is the section,
 * "_" and the key. LoadFromFile decodes UTF-16 LE and splits the text into lines, and SaveToFile
 * writes them back with a byte-order mark and CRLF line ends. Reads go through Find, which
 * BeginSection can narrow to the lines of one prefix. Each Sync method either reads a value or
 * appends a line, so a save builds Lines in the order of its Sync calls.
 */
#include "project/pp_settings.h"

#include "services/atomic_file.h"
#include "services/regular_file.h"
#include "services/utilfunction.h"

#include <QFile>
#include <QLocale>
#include <QtEndian>
#include <QStringDecoder>
#include <cmath>

namespace {

// A value holds no line break: one would end its line in the file and start another.
bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

QString OneLine(QString text)
{
    for (QChar& c : text) {
        if (IsLineBreak(c))
            c = u' ';
    }
    return text;
}

// The unit written for line[i]: half a letter (from an import, an edit or a paste) becomes U+FFFD, since the
// reader refuses a file that holds one.
char16_t FileUnit(const QString& line, qsizetype i)
{
    const QChar c = line.at(i);
    if (IsLineBreak(c))
        return u' ';
    if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
        return c.unicode();
    if (c.isLowSurrogate() && i > 0 && line.at(i - 1).isHighSurrogate())
        return c.unicode();
    return c.isSurrogate() ? char16_t(QChar::ReplacementCharacter) : c.unicode();
}

} // namespace

bool PP_Settings::LoadFromFile(const QString& path, bool* utf16Text)
{
    QByteArray bytes;
    if (!WczytajPlik(path, kProjectFileMaxBytes, bytes, &BladOdczytu))
        return false;
    // The byte-order mark is optional; without it the bytes are still decoded as UTF-16 LE.
    const bool marked = bytes.startsWith("\xFF\xFE");
    if (marked)
        bytes.remove(0, 2);
    QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (utf16Text) {
        // The decoded text does not tell whether the file held half a letter: the units themselves are checked.
        QString units(bytes.size() / 2, Qt::Uninitialized);
        // An odd trailing byte falls outside units, and the size test below then reports the file
        // as no UTF-16 text.
        qFromLittleEndian<char16_t>(bytes.constData(), units.size(), units.data());
        // Without its mark the file is still UTF-16 LE text; whether it holds a project's keys is the
        // caller's to say.
        *utf16Text = bytes.size() % 2 == 0 && units.isValidUtf16();
    }

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Each CR, LF or CRLF ends a line: "a=1\r\nb=2" gives "a=1" and "b=2", while "a\r\r" gives "a"
    // and an empty line.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end is kept, and a final line end adds no empty line.
    if (start < n)
        lines.append(text.mid(start));
    Lines = std::move(lines);
    return true;
}

bool PP_Settings::SaveToFile(const QString& path, QString* error) const
{
    // What the reader would refuse is not written: a file saved is a file the program opens.
    constexpr qint64 kBom = 2;
    constexpr qint64 kLineEnd = 4;
    // The predicted size equals the bytes written: two bytes per unit, four per CR LF line end,
    // plus the mark. Example: lines "a=1" and "b=2" make 2 + 2 × (6 + 4) = 22 bytes.
    qint64 size = kBom;
    for (const QString& line : Lines)
        size += 2 * qint64(line.size()) + kLineEnd;
    if (size > kProjectFileMaxBytes) {
        // The size in MB is rounded up, so a file just over the limit never reads as equal to it.
        constexpr qint64 kMB = 1 << 20;
        if (error)
            *error = QStringLiteral("Plik miałby %1 MB, a program otwiera pliki projektów i szablonów do %2 MB.")
                         .arg((size + kMB - 1) / kMB)
                         .arg(kProjectFileMaxBytes / kMB);
        return false;
    }
    QByteArray bytes;
    bytes.reserve(size);
    bytes.append("\xFF\xFE", 2);
    for (const QString& line : Lines) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            // Each unit is written low byte first, the UTF-16 LE order the reader decodes.
            const char16_t u = FileUnit(line, i);
            bytes.append(char(u & 0xFF));
            bytes.append(char(u >> 8));
        }
        bytes.append("\r\0\n\0", 4);
    }

    int errnum = 0;
    if (!WriteFileAtomically(path, bytes, NewFileMode::Shared, &errnum)) {
        if (error)
            *error = OpisBleduPliku(errnum);
        return false;
    }
    return true;
}

void PP_Settings::Clear()
{
    Lines.clear();
    SectionCache.clear();
}

void PP_Settings::BeginSection(const QString& prefix)
{
    // The prefix is matched case-sensitively, while Find compares names case-insensitively. When
    // no line matches, the cache stays empty and Find searches all of Lines.
    SectionCache.clear();
    for (const QString& line : Lines)
        if (line.startsWith(prefix, Qt::CaseSensitive))
            SectionCache.append(line);
}

void PP_Settings::EndSection()
{
    SectionCache.clear();
}

QString PP_Settings::MakeName(const QString& section, const QString& key)
{
    // Example: section "Wykres" and key " Szer " make "Wykres_Szer"; only the key is trimmed.
    return section + u'_' + key.trimmed();
}

bool PP_Settings::Find(const QString& name, QString* value) const
{
    // A line's name ends at its first "=", so a name holding "=" is never found.
    const qsizetype len = name.size();
    if (name.contains(u'='))
        return false;
    const QStringList& list = SectionCache.isEmpty() ? Lines : SectionCache;
    for (const QString& line : list) {
        // The character right after the name must be "=", so the name "Ab" does not match a line
        // "Abc=1".
        if (line.size() <= len || line.at(len) != u'=')
            continue;
        // The first matching line wins, so with duplicate names the earlier line is read. value
        // must not be null.
        if (QStringView(line).left(len).compare(name, Qt::CaseInsensitive) == 0) {
            *value = line.mid(len + 1);
            return true;
        }
    }
    return false;
}

QString PP_Settings::GetString(const QString& section, const QString& key, const QString& def) const
{
    QString value;
    return Find(MakeName(section, key), &value) ? value : def;
}

int PP_Settings::GetInt(const QString& section, const QString& key, int def) const
{
    QString value;
    if (!Find(MakeName(section, key), &value))
        return def;
    bool ok = false;
    // A value that is not a base-10 integer after trimming, such as "12px", gives def.
    const int result = value.trimmed().toInt(&ok, 10);
    return ok ? result : def;
}

bool PP_Settings::GetBool(const QString& section, const QString& key, bool def) const
{
    QString value;
    if (!Find(MakeName(section, key), &value))
        return def;
    // Only exactly "1" is true; "0", " 1" and "true" all read as false.
    return value == u"1";
}

double PP_Settings::GetDouble(const QString& section, const QString& key, double def) const
{
    QString value;
    if (!Find(MakeName(section, key), &value))
        return def;
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    // Files hold "#" as the decimal point, so "1#5" reads as 1.5 whatever the locale's separator.
    // Group separators are refused, and infinity or NaN fall back to def.
    value.replace(u'#', locale.decimalPoint());
    bool ok = false;
    const double result = locale.toDouble(value.trimmed(), &ok);
    return ok && std::isfinite(result) ? result : def;
}

bool PP_Settings::KeyExists(const QString& section, const QString& key) const
{
    QString value;
    return Find(MakeName(section, key), &value);
}

void PP_Settings::Append(const QString& section, const QString& key, const QString& value)
{
    // Append never replaces an existing line. Since Find takes the first match, a later line with
    // the same name is never read.
    Lines.append(OneLine(MakeName(section, key) + u'=' + value));
}

void PP_Settings::SyncString(bool load, const QString& section, const QString& key, const QString& def,
                             QString& value)
{
    // With load false the value is appended, so each call adds one line after those before it.
    if (load)
        value = GetString(section, key, def);
    else
        Append(section, key, value);
}

void PP_Settings::SyncInt(bool load, const QString& section, const QString& key, int def, int& value)
{
    if (load)
        value = GetInt(section, key, def);
    else
        Append(section, key, QString::number(value));
}

void PP_Settings::SyncColor(bool load, const QString& section, const QString& key, TColor def, TColor& value)
{
    SyncInt(load, section, key, def, value);
}

void PP_Settings::SyncBool(bool load, const QString& section, const QString& key, bool def, bool& value)
{
    if (load)
        value = GetBool(section, key, def);
    else
        Append(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void PP_Settings::SyncDouble(bool load, const QString& section, const QString& key, double def, double& value)
{
    if (load)
        value = GetDouble(section, key, def);
    else
        Append(section, key, FormatDouble(value));
}

QString PP_Settings::FormatDouble(double value)
{
    // Same digits in every locale; the exponent in the short form older files use ("1E-5", "1E15").
    QString text = QString::number(value, 'g', 15);
    // Examples: 1.5 gives "1#5", 1e-05 gives "1E-5" and 1e+15 gives "1E15".
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        bool negative = exponent.startsWith(u'-');
        if (negative || exponent.startsWith(u'+'))
            exponent.remove(0, 1);
        // Leading zeros are stripped, but one digit is always kept.
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        text = mantissa + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    // QString::number always writes ".", whatever the locale. Both separators become "#", which
    // GetDouble maps back.
    text.replace(u'.', u'#');
    text.replace(u',', u'#');
    return text;
}
