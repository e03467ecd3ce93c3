// Opening files named from outside (data files, projects, templates, pictures) for reading. Only a regular
// file within a size bound is read, and it is read from the one opening that was checked: a pipe, a device,
// a socket or a folder never makes a reader wait or read without end, and nothing swapped in after the check
// is read.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Yakronik and GEDCOM files: the GEDCOM reader's spans are 32-bit, and larger files are no genealogy anybody has.
constexpr qint64 kDataFileMaxBytes = 512LL << 20;
constexpr qint64 kProjectFileMaxBytes = 64LL << 20;  // projects and templates
constexpr qint64 kPictureFileMaxBytes = 256LL << 20; // backgrounds, corners, motifs, photos, template pictures

// Opens path for reading without waiting on it and leaves it open in file only when it is a regular file of at
// most maxBytes (file keeps path as its name, so readers still see the suffix). Otherwise false with the reason in
// *errnum: the system's error number, EISDIR for a folder, ENODEV for anything else that is no regular file,
// EFBIG for a file over maxBytes.
bool OtworzDoOdczytu(const QString& path, qint64 maxBytes, QFile& file, int* errnum = nullptr);

// The whole content of a file opened by OtworzDoOdczytu, from its start, whatever the file's position (which is
// left as it was). False with EFBIG when the file has grown past maxBytes, with the error number when a read fails.
bool WczytajOtwarty(QFile& file, qint64 maxBytes, QByteArray& bytes, int* errnum = nullptr);

// Both at once: the content of the regular file at path, at most maxBytes.
bool WczytajPlik(const QString& path, qint64 maxBytes, QByteArray& bytes, int* errnum = nullptr);

// Why a file could not be read, as one Polish sentence for the user, from the error number given above.
QString OpisBleduOdczytu(int errnum);

// The message with the reason on a line of its own, when there is one (errnum not 0).
QString ZPowodemOdczytu(const QString& message, int errnum);
