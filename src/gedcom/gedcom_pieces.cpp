#include "gedcom/gedcom_pieces.h"

#include <algorithm>
#include <cstring>
#include <cstdint>

#include <type_traits>

namespace {

constexpr qsizetype kPlainBefore = 12;

template <typename Char>
bool isDigit(Char c)
{
    return c >= '0' && c <= '9';
}

template <typename Char>
bool isCut(const Char* s, qsizetype c)
{
    if (s[c] != '0' || s[c + 1] != ' ' || s[c + 2] != '@')
        return false;
    if (s[c - 1] != '\n' && s[c - 1] != '\r')
        return false;
    for (qsizetype k = c - kPlainBefore; k < c; ++k)
        if (static_cast<std::make_unsigned_t<Char>>(s[k]) >= 0x80)
            return false;
    return true;
}

template <typename Char>
std::vector<qsizetype> pieceEnds(const Char* s, qsizetype n, qsizetype pieceSize)
{
    std::vector<qsizetype> ends;
    qsizetype start = 0;
    while (start < n) {
        qsizetype c = std::max(start + std::max<qsizetype>(pieceSize, 1), kPlainBefore);
        while (c + 2 < n && !isCut(s, c))
            ++c;
        if (c + 2 >= n)
            c = n;
        ends.push_back(c);
        start = c;
    }
    return ends;
}

// The next CR or LF at or after i, n when none.
qsizetype nextBreak(const char* s, qsizetype i, qsizetype n, qsizetype& cr, qsizetype& lf)
{
    const auto find = [&](qsizetype& at, char c) {
        if (at < i) {
            const void* hit = std::memchr(s + i, c, size_t(n - i));
            at = hit ? static_cast<const char*>(hit) - s : n;
        }
    };
    find(cr, '\r');
    find(lf, '\n');
    return std::min(cr, lf);
}

qsizetype nextBreak(const char16_t* s, qsizetype i, qsizetype n, qsizetype&, qsizetype&)
{
    while (i < n && s[i] != u'\r' && s[i] != u'\n')
        ++i;
    return i;
}

// Where a line stands on the way to reading "0 TAG INDI" or "0 TAG FAM": one bit a place.
constexpr unsigned kStart = 1u << 0, kLevel = 1u << 1, kBeforeTag = 1u << 2, kTag = 1u << 3, kBeforeValue = 1u << 4,
                   kI = 1u << 5, kIN = 1u << 6, kIND = 1u << 7, kINDI = 1u << 8, kF = 1u << 9, kFA = 1u << 10,
                   kFAM = 1u << 11;

// The places after one more character of the filtered line (' ' for a blank, 'x' for anything the record
// heads do not hold).
unsigned step(unsigned places, char c)
{
    const bool blank = c == ' ';
    unsigned next = 0;
    if (places & kStart)
        next |= blank ? kStart : c == '0' ? kLevel : 0;
    if (places & kLevel)
        next |= blank ? kBeforeTag : 0;
    if (places & (kBeforeTag | kTag))
        next |= blank ? ((places & kTag) ? kBeforeValue : 0) | ((places & kBeforeTag) ? kBeforeTag : 0) : kTag;
    if (places & kBeforeValue)
        next |= blank ? kBeforeValue : c == 'I' ? kI : c == 'F' ? kF : 0;
    if ((places & kI) && c == 'N')
        next |= kIN;
    if ((places & kIN) && c == 'D')
        next |= kIND;
    if ((places & kIND) && c == 'I')
        next |= kINDI;
    if ((places & kINDI) && blank)
        next |= kINDI;
    if ((places & kF) && c == 'A')
        next |= kFA;
    if ((places & kFA) && c == 'M')
        next |= kFAM;
    if ((places & kFAM) && blank)
        next |= kFAM;
    return next;
}

char classOf(unsigned c)
{
    if (c == ' ' || c == '\t')
        return ' ';
    if (c == '0' || c == 'I' || c == 'N' || c == 'D' || c == 'F' || c == 'A' || c == 'M')
        return char(c);
    return 'x';
}

// Follows the loader's filter (controls, bare line feeds that join lines) and tokenizer over the text without
// making either: a line is a record's head when it reads "0 TAG INDI" or "0 TAG FAM". In UTF-8 bytes, a byte
// beyond ASCII may decode to a character or to nothing: both are followed, so the counts are never fewer
// than the records the parsers find.
template <typename Char>
GedcomRecordCounts countRecords(const Char* s, qsizetype n, bool utf8)
{
    GedcomRecordCounts counts;
    unsigned places = kStart;
    qsizetype cr = -1, lf = -1;
    const auto endLine = [&] {
        if (places & kINDI)
            ++counts.persons;
        else if (places & kFAM)
            ++counts.families;
    };
    const auto unit = [&](qsizetype k) { return unsigned(static_cast<std::make_unsigned_t<Char>>(s[k])); };
    const auto beyond = [&](qsizetype k) { return utf8 && k < n && unit(k) >= 0x80; };
    for (qsizetype p = 0; p < n; ++p) {
        if (places == 0) // nothing more to see in this line: on to its end
            p = nextBreak(s, p, n, cr, lf);
        if (p >= n)
            break;
        const unsigned c = unit(p);
        if (c == '\r') {
            endLine();
            places = kStart;
        } else if (c == '\n') {
            const bool ends = (p > 0 && s[p - 1] == '\r') || p + 2 >= n || (isDigit(s[p + 1]) && s[p + 2] == ' ')
                              || (p + 3 < n && isDigit(s[p + 1]) && isDigit(s[p + 2]) && s[p + 3] == ' ');
            if (ends || beyond(p + 1) || beyond(p + 2) || beyond(p + 3)) {
                endLine();
                places = ends ? kStart : places | kStart;
            }
        } else if (c >= 0x80 && utf8) {
            places |= step(places, 'x');
        } else if (c != 0x7F) { // the filter drops it
            places = step(places, classOf(c));
        }
    }
    endLine();
    return counts;
}

}  // namespace

std::vector<qsizetype> GedcomPieceEnds(QByteArrayView bytes, qsizetype pieceSize)
{
    return pieceEnds(bytes.data(), bytes.size(), pieceSize);
}

std::vector<qsizetype> GedcomPieceEnds(QStringView text, qsizetype pieceSize)
{
    return pieceEnds(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), pieceSize);
}

GedcomRecordCounts CountGedcomRecords(QByteArrayView bytes)
{
    return countRecords(bytes.data(), bytes.size(), true);
}

GedcomRecordCounts CountGedcomRecords(QStringView text)
{
    return countRecords(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), false);
}
