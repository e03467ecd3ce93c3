#pragma once
// Small text utilities.

#include <QString>

// x rounded half away from zero to the given decimals, written in the user's locale with thousands
// separators and exactly that many decimals.
QString UTILFormatFloat(double x, int digits);

// Appends prefix + value to text with the separator between; a blank value leaves text as it is.
QString UTILJoinText(const QString& text, const QString& separator, const QString& prefix, const QString& value);
