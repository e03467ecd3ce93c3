#pragma once
// Small utilities.

#include <QString>
#include <QStringView>

#include <cstddef>

// Asks for huge pages behind a large buffer about to be filled: where the first touch of each small page
// is costly (as in virtual machines), this takes much off reading a large file. Only a hint.
void AdviseHugePages(void* data, size_t size);

// x rounded half away from zero to the given decimals, written in the user's locale with thousands
// separators and exactly that many decimals.
QString UTILFormatFloat(double x, int digits);

// The text cut to at most max characters, never between the halves of a surrogate pair.
QStringView UTILCutText(QStringView text, qsizetype max);

// Appends prefix + value to text with the separator between; a blank value leaves text as it is.
QString UTILJoinText(const QString& text, const QString& separator, const QString& prefix, const QString& value);

// Why a file could not be written, as one Polish sentence for the user, from the system's error number (errno);
// the system's own texts are English.
QString OpisBleduPliku(int errnum);
