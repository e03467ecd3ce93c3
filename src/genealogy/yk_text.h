// Small text helpers shared by the genealogy units.
#pragma once

#include "services/utilfunction.h"

#include <QString>

#include <algorithm>

// Trims leading and trailing characters up to U+0020 (blanks and control characters), and nothing else:
// a no-break space inside a date or a name is kept.
inline QStringView TrimControlView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.sliced(begin, end - begin);
}

inline QString TrimControl(const QString& text)
{
    const QStringView trimmed = TrimControlView(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

inline bool IsControlChar(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// Control characters (below U+0020 and U+007F) as blanks: a text from a data file never carries a line
// break into the one-line values of a project.
inline QString BlankControls(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        if (IsControlChar(c))
            c = u' ';
    }
    return out;
}

inline bool HasControlChars(QStringView text)
{
    return std::any_of(text.begin(), text.end(), IsControlChar);
}

// The longest text taken from a data file (a name, a place, a photo's path): far beyond any real one, and short
// enough that the texts of a chart's 511 persons make a project far within the size the program opens.
inline constexpr qsizetype kDataTextMaxChars = 4000;

// A text from a data file as the program keeps it: on one line, and cut to kDataTextMaxChars.
inline QString DataText(QStringView text)
{
    return BlankControls(UTILCutText(text, kDataTextMaxChars));
}
