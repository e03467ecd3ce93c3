// The two ways the Yakronik reader reads a data file's bytes into an emptied database. LoadYKFile reads
// large files in pieces and falls back on the whole read, which alone gives the error of a broken file.
#pragma once

#include <QByteArray>
#include <QString>

class YK_Baza;

// One XML reader over the whole document. On failure the error says why; the database may hold captions.
// A UTF-16 or UTF-32 document is read as its UTF-8 twin, its bytes let go once decoded: hand them over
// (std::move) so that the file is not held twice over.
bool ReadYKWhole(QByteArray bytes, YK_Baza& baza, bool loadPhotos, QString& error);

// The sections' contents cut into pieces of about pieceBytes, read on that many threads (0: as many as
// the machine runs at once); the database ends up as the whole read would leave it. False, with the
// database untouched, when the document is not of a shape that can be cut, or when anything in it is wrong.
bool ReadYKInPieces(const QByteArray& bytes, YK_Baza& baza, bool loadPhotos, qsizetype pieceBytes, int threads = 0);
