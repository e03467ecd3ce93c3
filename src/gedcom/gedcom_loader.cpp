// Loading a GEDCOM file into cleaned lines, and splitting a line into level, tag and value.
#include "gedcom/gedcom.h"
#include "gedcom/gedcom_charset.h"
#include "gedcom/gedcom_pieces.h"
#include "services/regular_file.h"
#include "services/utilfunction.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr qsizetype kMaxValueChars = 1024;

constexpr QStringView kConc = u"CONC";
constexpr QStringView kCont = u"CONT";
constexpr QStringView kNote = u"NOTE";
constexpr QStringView kText = u"TEXT";
constexpr QStringView kCrLf = u"\r\n";

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

QStringView trimmedView(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlankOrControl(s[b]))
        ++b;
    while (e > b && isBlankOrControl(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

// A whole number as the platform's integer conversion reads it: optional sign, decimal digits.
bool parseLevel(QStringView s, int* value, bool* plain)
{
    if (s.isEmpty())
        return false;
    qsizetype i = 0;
    bool negative = false;
    if (s[0] == u'+' || s[0] == u'-') {
        negative = s[0] == u'-';
        i = 1;
    }
    if (i >= s.size())
        return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        if (v > 0x7FFFFFFFLL + (negative ? 1 : 0))
            return false;
    }
    *value = int(negative ? -v : v);
    *plain = s[0] != u'+' && s[0] != u'-' && (s.size() == 1 || s[0] != u'0');
    return true;
}

// A character the filter keeps as it is.
bool isPlain(char16_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c > 0x7F && !QChar::isSurrogate(c));
}

// Whether four UTF-16 units are all ASCII that the filter keeps (a few such may be told no, never the other way).
bool isPlainAscii(std::uint64_t four)
{
    constexpr std::uint64_t kOnes = 0x0001000100010001ull;
    constexpr std::uint64_t kHigh = 0x8000800080008000ull;
    if ((four & 0xFF80FF80FF80FF80ull) != 0)
        return false;
    // With every unit below 0x80, a unit below 0x20 or equal to 0x7F sets its top bit here.
    const std::uint64_t del = four ^ (kOnes * 0x7F);
    return (((four - kOnes * 0x20) | (del - kOnes)) & kHigh) == 0;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A level of one or two digits and a blank: where a bare LF ends a line. Levels run past 9 in deep
// structures, and a line "10 ..." joined to the one before it would be lost.
bool startsLevel(const char16_t* s, qsizetype left)
{
    if (left >= 2 && isDigit(s[0]) && s[1] == u' ')
        return true;
    return left >= 3 && isDigit(s[0]) && isDigit(s[1]) && s[2] == u' ';
}

// A surrogate half at t[p]: writes the whole letter, or U+FFFD for a half without its partner (the project
// holds no half letter). A pair split by one line break (CR, LF or CR LF) is joined at the end of the first
// line, as the UTF-8 repair joins a two-byte letter; the line break then follows it. Returns the input
// units taken beyond t[p].
qsizetype keepWholeLetter(char16_t* t, qsizetype p, qsizetype n, char16_t* out, qsizetype& o)
{
    const char16_t c = t[p];
    if (QChar::isHighSurrogate(c)) {
        qsizetype q = p + 1;
        if (q < n && t[q] == u'\r')
            ++q;
        if (q < n && t[q] == u'\n')
            ++q;
        if (q > p + 1 && q < n && QChar::isLowSurrogate(t[q]))
            std::rotate(t + p + 1, t + q, t + q + 1);  // not yet read, so the input may move
        if (p + 1 < n && QChar::isLowSurrogate(t[p + 1])) {
            const char16_t low = t[p + 1];  // read before out, which may reach it, is written
            out[o++] = c;
            out[o++] = low;
            return 1;
        }
    }
    out[o++] = char16_t(QChar::ReplacementCharacter);
    return 0;
}

// The loader's filter (see FilterGedcomText): onLine(out, start, length) for each line as soon as it is whole,
// when the text before its end is final.
template <typename OnLine>
void filterLines(QString& text, OnLine onLine)
{
    // Filtered in place: the output never runs ahead of the input.
    const qsizetype n = text.size();
    char16_t* const out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const t = out;
    qsizetype o = 0, lineStart = 0;
    const auto endLine = [&] {
        qsizetype b = lineStart, e = o;
        while (b < e && out[b] <= 0x20)
            ++b;
        while (e > b && out[e - 1] <= 0x20)
            --e;
        if (e > b)
            onLine(out, b, e - b);
        lineStart = o;
    };
    // The filter: control characters become "?" or blanks, and a bare LF ends a line only before
    // a level and a blank, so text that another program wrapped with bare line feeds joins up again.
    char16_t previous = 0;
    for (qsizetype p = 0; p < n; ++p) {
        // Most characters are kept as they are: a run of them at a time, four of ASCII at once.
        if (isPlain(t[p])) {
            for (std::uint64_t four = 0; p + 4 <= n && (std::memcpy(&four, t + p, 8), isPlainAscii(four)); p += 4, o += 4)
                std::memcpy(out + o, &four, 8);
            while (p < n && isPlain(t[p]))
                out[o++] = t[p++];
            previous = 0;
            if (p >= n)
                break;
        }
        const char16_t c = t[p];
        if (QChar::isSurrogate(c)) {
            p += keepWholeLetter(t, p, n, out, o);
        } else if (c == u'\r') {
            endLine();
        } else if (c == u'\n') {
            if (previous == u'\r' || p + 2 >= n || startsLevel(t + p + 1, n - p - 1))
                endLine();
        } else if (c == u'\t') {
            out[o++] = u' ';
        } else if (c != 0x7F) {
            out[o++] = u'?';
        }
        previous = c;
    }
    endLine();
    text.truncate(o);
}

}  // namespace

bool _Gedcom::LoadFile(const QString& name)
{
    QFile file;
    QByteArray storage;
    QByteArrayView bytes;
    if (!OpenFileBytes(name, file, storage, bytes))
        return false;
    LoadBytes(storage);
    return true;
}

bool _Gedcom::OpenFileBytes(const QString& name, QFile& file, QByteArray& storage, QByteArrayView& bytes)
{
    fileName = name;
    lineTotal = 0;
    stage = 0;
    position = 0;
    lastError.clear();
    // The old lines go before the new file is read: two large files need not fit in memory at once.
    lines.clear();
    tokens_ = {};
    storage.clear();
    bytes = {};
    lastReadError = 0;
    if (!OtworzDoOdczytu(name, kDataFileMaxBytes, file, &lastReadError)) {
        lastError = lastReadError == EFBIG ? QStringLiteral("Plik GEDCOM jest za duży: %1").arg(name)
                                           : QStringLiteral("Nie można otworzyć pliku GEDCOM: %1").arg(name);
        return false;
    }
    // Read, not mapped: a file cut short by another program while it is read must not end the program.
    if (!WczytajOtwarty(file, kDataFileMaxBytes, storage, &lastReadError)) {
        lastError = QStringLiteral("Nie można odczytać pliku GEDCOM: %1").arg(name);
        return false;
    }
    bytes = storage;
    return true;
}

void _Gedcom::LoadBytes(const QByteArray& bytes)
{
    LoadText(DecodeGedcomBytes(bytes, &charset));
}

void _Gedcom::LoadText(QString text)
{
    std::vector<std::pair<int, int>> spans;
    FilterGedcomText(text, spans);
    LoadFiltered(text, spans);
}

void _Gedcom::LoadFiltered(QString& text, std::vector<std::pair<int, int>>& spans)
{
    lines.assign(text, spans);
    tokenizeLines();
}

void FilterGedcomText(QString& text, std::vector<std::pair<int, int>>& spans)
{
    spans.clear();
    spans.reserve(size_t(text.size() / 24));
    filterLines(text, [&](const char16_t*, qsizetype start, qsizetype length) { spans.emplace_back(int(start), int(length)); });
}

GedcomRecordCounts CountGedcomRecords(QString& text)
{
    GedcomTokenizer tokenizer;
    GedcomToken t;
    GedcomRecordCounts counts;
    // A line with a level of one or two digits, other than a plain 0, heads no record, and the next line with a
    // level replaces all that the tokenizer keeps of it: it is split only when a line that is split follows it.
    QStringView waiting;
    filterLines(text, [&](const char16_t* out, qsizetype start, qsizetype length) {
        const char16_t* line = out + start;
        if (startsLevel(line, length) && !(line[0] == u'0' && line[1] == u' ')) {
            waiting = QStringView(line, length);
            return;
        }
        if (!waiting.isEmpty())
            tokenizer.Split(waiting, t);
        waiting = {};
        tokenizer.Split(QStringView(line, length), t);
        if (!t.isLevel(0))
            return;
        if (t.value == kPersonRecord)
            ++counts.persons;
        else if (t.value == kFamilyRecord)
            ++counts.families;
    });
    return counts;
}

void _Gedcom::tokenizeLines()
{
    tokenizer_ = GedcomTokenizer();
    tokens_.assign(size_t(lines.size()), GedcomToken());
    for (int i = 0; i < lines.size(); ++i)
        tokenizer_.Split(lines.at(i), tokens_[size_t(i)]);
    tokenizer_.KeepTag();
    agelongTree = agelongTree || tokenizer_.agelongTree;
}

void GedcomTokenizer::Split(QStringView line, GedcomToken& t)
{
    t.value = {};
    t.tag = {};
    QStringView levelText = line;
    const qsizetype blank = line.indexOf(u' ');
    if (blank >= 0) {
        levelText = trimmedView(line.first(blank));
        // Cut between letters: half a letter would be written into the project, which could then not be read.
        const QStringView rest = trimmedView(UTILCutText(line.sliced(blank), kMaxValueChars));
        const qsizetype space = rest.indexOf(u' ');
        t.tag = space < 0 ? rest : rest.first(space);
        if (space >= 0)
            t.value = trimmedView(rest.sliced(space + 1));
    }
    if (t.tag == u"SOUR" && t.value == u"AgelongTree")
        agelongTree = true;
    int level = 0;
    bool plain = false;
    if (parseLevel(levelText, &level, &plain)) {
        t.level = level;
        t.plainLevel = plain;
        lastLevel_ = level;
        lastLevelPlain_ = plain;
        lastTag_ = t.tag;
        return;
    }
    // Text that belongs to the line before it.
    t.value = UTILCutText(line, kMaxValueChars);
    if (lastTag_ == kText || lastTag_ == kNote) {
        // The deepest level stays where it is rather than wrapping round.
        t.level = lastLevel_ < std::numeric_limits<int>::max() ? lastLevel_ + 1 : lastLevel_;
        t.plainLevel = t.level >= 0;
        t.tag = kConc;
        lastLevel_ = t.level;
        lastLevelPlain_ = t.plainLevel;
        lastTag_ = kConc;
    } else {
        t.level = lastLevel_;
        t.plainLevel = lastLevelPlain_;
        t.tag = lastTag_;
    }
}

void GedcomTokenizer::KeepTag()
{
    lastTagOwned_ = lastTag_.toString();
    lastTag_ = lastTagOwned_;
}

void _Gedcom::SplitLine(const QString& line, QString& level, QString& tag, QString& value)
{
    GedcomToken t;
    tokenizer_.Split(line, t);
    agelongTree = agelongTree || tokenizer_.agelongTree;
    level = QString::number(t.level);
    tag = t.tag.toString();
    value = t.value.toString();
    // The remembered tag must outlive the caller's line.
    tokenizer_.KeepTag();
}

QString _Gedcom::FindSubTagValue(int start, QStringView tag, int stopLevel) const
{
    for (int j = std::max(start, 0); j < int(tokens_.size()); ++j) {
        const GedcomToken& t = tokens_[size_t(j)];
        if (t.tag == tag)
            return ValueText(t.value);
        if (t.level <= stopLevel)
            break;
    }
    return {};
}

QString _Gedcom::FindOwnTagValue(int start, QStringView tag, int parentLevel) const
{
    for (int j = std::max(start, 0); j < int(tokens_.size()); ++j) {
        const GedcomToken& t = tokens_[size_t(j)];
        if (t.level <= parentLevel)
            break;
        if (t.level == parentLevel + 1 && t.tag == tag)
            return ValueText(t.value);
    }
    return {};
}

QString _Gedcom::ReadEventNote(int start, int stopLevel, int noteLevel) const
{
    QString text;
    bool found = false;
    for (int j = std::max(start, 0); j < int(tokens_.size()); ++j) {
        const GedcomToken& t = tokens_[size_t(j)];
        if (!found && t.tag == kNote && t.isLevel(noteLevel)) {
            text = ValueText(t.value);
            found = true;
        } else if (found) {
            if (t.tag == kConc)
                text += t.value;
            else if (t.tag == kCont)
                AppendJoined(text, kCrLf, t.value);
            else
                break;
        } else if (t.level <= stopLevel) {
            break;
        }
    }
    return text;
}

void _Gedcom::ParseRecords()
{
    lineTotal = lines.size();
    ReportProgress(1, 0);
    ReportProgress(2, 0);
    ReportProgress(3, 0);
    ParseNotes();
    ParseMediaRecords();
    IndexRecords();
    ParseIndividuals();
    ParseFamilies();
    ParseSources();
    ParsePictures();
    IndexRecords();
}
