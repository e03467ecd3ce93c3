// Cutting a GEDCOM text into pieces that read, one at a time, into exactly the lines and records of the whole.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

// A cut stands where a line "0 @" (the head of a record with a cross-reference) starts right after a CR or
// LF, with at least 12 plain ASCII characters before it. So no UTF-8 character or repair of a split
// character reaches across it, the line feed before it ends a line either way, no record runs across it,
// and no look-ahead of the parsers goes past it (they all stop at such a line).
// The ends of the pieces, each at least pieceSize long except the last; the last end is the size.
std::vector<qsizetype> GedcomPieceEnds(QByteArrayView bytes, qsizetype pieceSize);
std::vector<qsizetype> GedcomPieceEnds(QStringView text, qsizetype pieceSize);

// The level-0 INDI and FAM records, counted before anything is read, so that a file with more than the database
// takes is refused at once: decoded text (a piece of a file, or a whole one), filtered in place by the loader's
// filter and read line by line by its tokenizer, so the count is what the parsers find. Holds nothing per line.
struct GedcomRecordCounts {
    qsizetype persons = 0;
    qsizetype families = 0;
};
GedcomRecordCounts CountGedcomRecords(QString& text);
