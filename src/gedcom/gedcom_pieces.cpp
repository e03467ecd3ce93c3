/*
 * Splits text into pieces at record heads. pieceEnds scans forward from each piece's minimum end
 * to the first spot that isCut accepts, or else to the end of the text; one template serves both
 * bytes and UTF-16 units.
 */
#include "gedcom/gedcom_pieces.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr qsizetype kPlainBefore = 12;

template <typename Char>
bool isCut(const Char* s, qsizetype c)
{
    if (s[c] != '0' || s[c + 1] != ' ' || s[c + 2] != '@')
        return false;
    if (s[c - 1] != '\n' && s[c - 1] != '\r')
        return false;
    // The unsigned cast makes a UTF-8 byte of 0x80 or above count as non-ASCII instead of
    // negative.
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
        // Never below 12, so isCut's look-back stays inside the text; a pieceSize of 0 still
        // advances by one.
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

}  // namespace

std::vector<qsizetype> GedcomPieceEnds(QByteArrayView bytes, qsizetype pieceSize)
{
    return pieceEnds(bytes.data(), bytes.size(), pieceSize);
}

std::vector<qsizetype> GedcomPieceEnds(QStringView text, qsizetype pieceSize)
{
    return pieceEnds(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), pieceSize);
}
