// GEDCOM dates (12 JAN 1900, ABT 1900, BET 1900 AND 1910) to the Polish short form the date value reads.
#include "gedcom/gedcom.h"

#include <QDate>
#include <QRegularExpression>
#include <span>

namespace {

constexpr qsizetype kMaxPartChars = 100;

constexpr const char16_t* kMonths[12] = {u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN",
                                         u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};

struct WordRow {
    const char16_t* from;
    const char16_t* to;
};

// Applied in this order: CAL and EST end as "około" like ABT.
constexpr WordRow kPrefixWords[] = {
    {u"FROM", u"od"}, {u"TO", u"do"}, {u"CAL", u"ABT"}, {u"EST", u"ABT"},
    {u"ABT", u"około"}, {u"BEF", u"przed"}, {u"AFT", u"po"},
};

// Characters from..to (counted from 1) of s; empty when the range is empty.
QString chars(const QString& s, qsizetype from, qsizetype to)
{
    if (to < from || from < 1)
        return {};
    return s.mid(from - 1, to - from + 1);
}

// The text from character `from` on (counted from 1), at most kMaxPartChars characters.
QString from(const QString& s, qsizetype from)
{
    return from < 1 ? s.left(kMaxPartChars) : s.mid(from - 1, kMaxPartChars);
}

struct MonthWords {
    QString spaced[12];  // " JAN " -> "-01-"
    QString spacedTo[12];
    QString trailing[12];  // "JAN " -> "01-"
    QString trailingTo[12];

    MonthWords()
    {
        for (int m = 0; m < 12; ++m) {
            const QString name = QString::fromUtf16(kMonths[m]);
            const QString number = QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0'));
            spaced[m] = QLatin1Char(' ') + name + QLatin1Char(' ');
            spacedTo[m] = QLatin1Char('-') + number + QLatin1Char('-');
            trailing[m] = name + QLatin1Char(' ');
            trailingTo[m] = number + QLatin1Char('-');
        }
    }
};

// Months whose name stands somewhere in s, one bit each. The replacements write only digits and
// dashes, so no name appears that was not there before.
unsigned monthsIn(const QString& s)
{
    unsigned found = 0;
    for (qsizetype i = 0; i + 2 < s.size(); ++i) {
        if (s[i].unicode() < u'A' || s[i].unicode() > u'Z')
            continue;
        for (int m = 0; m < 12; ++m) {
            const char16_t* const name = kMonths[m];
            if (s[i] == name[0] && s[i + 1] == name[1] && s[i + 2] == name[2])
                found |= 1u << m;
        }
    }
    return found;
}

void replaceMonths(QString& s)
{
    static const MonthWords words;
    if (s.size() < 4)
        return;
    const unsigned months = monthsIn(s);
    if (months == 0)
        return;
    for (int m = 0; m < 12; ++m)
        if (months & (1u << m))
            s.replace(words.spaced[m], words.spacedTo[m]);
    for (int m = 0; m < 12; ++m)
        if (months & (1u << m))
            s.replace(words.trailing[m], words.trailingTo[m]);
}

// A dual-dated year at the end of a date part (1652/53, 1652/3, 1699/00, 1652/1653: the year began on 25 March
// before the calendar change) becomes the later year, the year as counted today. Only the year after the written
// one is such a pair; any other number after the slash (1056/1060, 1652/51) means "one or the other" and is left:
// true then, so that no rule made for day-month-year reads it.
bool takeLaterOfDualYear(QString& s)
{
    static const QRegularExpression dual(QStringLiteral("(?<![0-9])([0-9]{4})/([0-9]{1,2}|[0-9]{4})$"));
    const QRegularExpressionMatch m = dual.match(s);
    if (!m.hasMatch())
        return false;
    const int next = m.capturedView(1).toInt() + 1;
    const QStringView digits = m.capturedView(2);
    int modulus = 1;
    for (qsizetype i = 0; i < digits.size(); ++i)
        modulus *= 10;
    if (digits.toInt() != next % modulus)
        return true;
    s.replace(m.capturedStart(), m.capturedLength(), QString::number(next));
    return false;
}

// 1-based position of the first occurrence, 0 when none.
qsizetype pos(const QString& needle, const QString& s)
{
    return s.indexOf(needle) + 1;
}

// Whether the date value reads a date in a converted part: day, month and year (10 characters), month and year
// (7) or a year (4), one character between them, of a day that exists.
bool isDatePart(const QString& converted)
{
    const QString part = TrimGedcom(converted);
    const auto number = [&](qsizetype at, qsizetype length, int& out) {
        bool ok = false;
        out = QStringView(part).mid(at, length).toInt(&ok, 10);
        return ok;
    };
    int day = 1, month = 1, year = 0;
    bool read = false;
    switch (part.size()) {
    case 10: read = number(0, 2, day) && number(3, 2, month) && number(6, 4, year); break;
    case 7: read = number(0, 2, month) && number(3, 4, year); break;
    case 4: read = number(0, 4, year); break;
    default: break;
    }
    return read && year >= 1 && year <= 9999 && QDate(year, month, day).isValid();
}

}  // namespace

bool _Gedcom::IsNumber(const QString& text)
{
    bool ok = false;
    if (text.startsWith(u'$'))
        text.mid(1).toInt(&ok, 16);
    else
        text.toInt(&ok, 10);
    return ok;
}

QString _Gedcom::ConvertDate(const QString& input)
{
    // Runs of blanks or tabs between the parts (12  JAN  1900, files aligned in columns) read as one blank.
    const QString text = input.toUpper().simplified();
    if (text.isEmpty())
        return {};
    if (text.size() == 4)
        return IsNumber(text) ? text : QString();

    QString prefix;
    QString first = text;
    QString second;
    bool range = false;
    const QString head = text.left(3);
    if (head == u"ABT" || head == u"BEF" || head == u"AFT" || head == u"CAL" || head == u"EST") {
        prefix = head + QLatin1Char(' ');
        first = from(text, 5);
    } else if (head == u"TO ") {
        prefix = QStringLiteral("TO ");
        first = from(text, 4);
    } else if (head == u"FRO") {
        const qsizetype p = pos(QStringLiteral("TO"), text);
        if (p == 0) {
            prefix = QStringLiteral("FROM ");
            first = from(first, 6);
        } else {
            range = true;
            second = from(text, p + 3);
            first = chars(text, 1, p - 2);
            first = from(first, 6);
        }
    } else if (head == u"BET") {
        const qsizetype p = pos(QStringLiteral("AND"), text);
        range = true;
        second = from(text, p + 4);
        first = chars(text, 1, p - 2);
        first = from(first, 5);
    }

    replaceMonths(first);
    const bool firstSlashed = takeLaterOfDualYear(first);
    bool secondSlashed = false;
    if (!second.isEmpty()) {
        replaceMonths(second);
        secondSlashed = takeLaterOfDualYear(second);
    }
    for (const WordRow& row : prefix.isEmpty() ? std::span<const WordRow>() : std::span<const WordRow>(kPrefixWords))
        prefix.replace(QString::fromUtf16(row.from), QString::fromUtf16(row.to));
    // 1-01-1900 is padded to a two-digit day; 1056/1060 has the same length and no day.
    if (first.size() == 9 && !firstSlashed)
        first.prepend(QLatin1Char('0'));
    if (second.size() == 9 && !secondSlashed)
        second.prepend(QLatin1Char('0'));
    // A part that is no date (1056/1060 has no year, BET 1900 AND has no end) would leave the qualifier word
    // alone or a range with one end, which say something else than the file: such a date gives none.
    if (range ? !isDatePart(first) || !isDatePart(second) : !prefix.isEmpty() && !isDatePart(first))
        return {};
    return TrimGedcom(second.isEmpty() ? prefix + first : first + QStringLiteral(" - ") + second);
}
