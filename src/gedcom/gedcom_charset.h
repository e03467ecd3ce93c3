// Finds the character set of a GEDCOM file and decodes its bytes to text.
#pragma once

#include "gedcom/gedcom.h"

#include <QByteArray>
#include <QString>

// Decodes a whole file: a byte-order mark decides first, then UTF-16 without a mark, then the header's
// CHAR line; an undeclared or contradicted declaration falls back to UTF-8 when the bytes are valid
// UTF-8, else to the Windows code page the bytes look like.
QString DecodeGedcomBytes(const QByteArray& bytes, GedcomCharset* found = nullptr);

// The same choice, without decoding a UTF-8 file: its text is DecodeUtf8Lenient of `utf8Bytes`, which
// can be decoded a piece at a time (see GedcomPieceEnds); any other file's text is decoded whole.
struct GedcomSource {
    GedcomCharset charset = GedcomCharset::Utf8;
    bool utf8 = false;
    QByteArrayView utf8Bytes;  // when utf8: the bytes after a byte-order mark
    QString text;              // otherwise: the decoded text
};
GedcomSource PrepareGedcomSource(QByteArrayView bytes);

// Pieces of UTF-8 bytes are decoded with this size (for the check of undeclared files and the import).
constexpr qsizetype kGedcomPieceBytes = 256 * 1024;

// ANSEL (ANSI Z39.47 with the GEDCOM additions) to text composed to NFC.
QString DecodeAnsel(QByteArrayView bytes);

// UTF-8 to text; keeps a two-byte character whose bytes were split by a line break, drops what
// is not UTF-8 and counts it in *invalid.
QString DecodeUtf8Lenient(QByteArrayView bytes, qsizetype* invalid = nullptr);
// The same into out, reusing its memory.
void DecodeUtf8Lenient(QByteArrayView bytes, QString& out, qsizetype* invalid = nullptr);

// Which of windows-1250, 1251 and 1252 the bytes are: Cyrillic as the general detector sees it, else the
// Latin code page whose languages' letter pairs fit best the words that the two read otherwise, 1250 on a
// tie (then the text is the same in both).
GedcomCharset DetectCodePage(QByteArrayView bytes);

// The header's declaration: the CHAR value and the VERS below it (upper-cased, trimmed).
void ReadHeaderCharset(QByteArrayView bytes, QByteArray* charValue, QByteArray* versValue);
