/*
 * Reads genealogical dates from a data file's "#"-coded attributes or from free text into
 * __YKData, turns them back into display text and gives each a numeric sort key. FromYKString
 * hands anything not in the coded shape to FromText, which splits off a qualifier word or a " - "
 * range and passes each piece to ParseDatePart. ToText builds the display from QualifierWord,
 * PartText and RangeSeparator, and formats full dates through FormatDateYK with the shared
 * gFormatDaty. PartSortKey puts dated days and qualified year-only dates on one numeric scale.
 */
#include "genealogy/ykdata.h"

#include "genealogy/yk_text.h"

#include <QDate>
#include <QLocale>

QString gFormatDaty = QStringLiteral("dd-MMM-yyyy");

const QString kDataNN = QStringLiteral("N.N.");
const QString kDataNNMark = QStringLiteral("#NN#");
const QString kDataOkolo = QStringLiteral("około");

namespace {

constexpr int kMaxYear = 3000; // years in the data file above this are typing errors
// Day zero of DateToValue: 31 December 1899 is 1 and 1 January 1900 is 2.
const QDate kDateZero(1899, 12, 30);
const QChar kNoBreakSpace(0x00A0);

// A strict decimal conversion: the whole text must be an integer.
bool ToInt(QStringView text, int& out)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (ok)
        out = value;
    return ok;
}

bool IsCalendarDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && QDate(year, month, day).isValid();
}

// One guarded step of FromYKString: false when a field is no integer or the date does not exist.
bool ReadYKPart(QStringView text, qsizetype at, DatePart& part)
{
    int day = 0, month = 0, year = 0;
    // Fields sit at fixed offsets from at: with at = 2, "#115031900" gives day 15, month 3 and
    // year 1900.
    if (!ToInt(text.mid(at, 2), day) || !ToInt(text.mid(at + 2, 2), month) || !ToInt(text.mid(at + 4, 4), year))
        return false;
    // Years beyond kMaxYear are clamped rather than refused, so 4500 is kept as 3000.
    if (year > kMaxYear)
        year = kMaxYear;
    // The fields are stored before the calendar check, so a partial date such as 00-05-1900 keeps
    // its month and year. A false return leaves them set for the caller to clear.
    part.Day = day;
    part.Month = month;
    part.Year = year;
    // Value is computed only for a full date; 31-02-1900 fails the check and the whole step
    // returns false.
    if (day != 0 && month != 0 && year != 0) {
        if (!IsCalendarDate(year, month, day))
            return false;
        part.Value = DateToValue(year, month, day);
    }
    return true;
}

bool HasFullDate(const DatePart& part)
{
    return part.Day != 0 && part.Month != 0 && part.Year != 0 && IsCalendarDate(part.Year, part.Month, part.Day);
}

// Month and year as far as given: "05-1900", "1900", "05".
QString MonthYearText(const DatePart& part, const QString& suffix)
{
    // Example: month 5 and year 1900 give " 05-1900" plus the suffix, a year alone gives " 1900"
    // plus the suffix, and a month alone gives " 05" with no suffix.
    QString text;
    const bool monthShown = part.Month != 0;
    if (monthShown)
        text += QLatin1Char(' ') + TwoDigitText(part);
    if (part.Year != 0)
        text += (monthShown ? QStringLiteral("-") : QStringLiteral(" ")) + YearText(part) + suffix;
    return text;
}

// A day is shown only inside a full calendar date: a day without month or year would otherwise turn the
// empty date value into 30 December 1899.
QString PartText(const DatePart& part, const QString& suffix)
{
    if (HasFullDate(part))
        return QLatin1Char(' ') + FormatDateYK(part.Year, part.Month, part.Day, gFormatDaty) + suffix;
    return MonthYearText(part, suffix);
}

} // namespace

double DateToValue(int year, int month, int day)
{
    return double(kDateZero.daysTo(QDate(year, month, day)));
}

QString FormatDateYK(int year, int month, int day, const QString& format)
{
    // The user's formats are case-blind for d, m and y ("mm" is the month); Qt wants d, M and y.
    QString qtFormat;
    // quote holds the opening quote character while inside a quoted run. Either " or ' opens a
    // run, and only the same character closes it.
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) {
                qtFormat += QLatin1Char('\'');
                quote = QChar();
            } else if (c == QLatin1Char('\'')) {
                // A ' inside a "-quoted run is doubled, which Qt reads as a literal apostrophe.
                qtFormat += QStringLiteral("''");
            } else {
                qtFormat += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            qtFormat += QLatin1Char('\'');
        } else if (c == QLatin1Char('m') || c == QLatin1Char('M')) {
            // Example: "dd.mm.yyyy" becomes "dd.MM.yyyy".
            qtFormat += QLatin1Char('M');
        } else if (c == QLatin1Char('d') || c == QLatin1Char('D')) {
            qtFormat += QLatin1Char('d');
        } else if (c == QLatin1Char('y') || c == QLatin1Char('Y')) {
            qtFormat += QLatin1Char('y');
        } else if (c.isLetter()) {
            // Any other letter is quoted, so Qt never reads it as one of its own format letters
            // such as h or a.
            qtFormat += QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
        } else {
            qtFormat += c;
        }
    }
    // An unclosed quote is closed here, so the rest of the format stays literal.
    if (!quote.isNull())
        qtFormat += QLatin1Char('\'');
    return QLocale::system().toString(QDate(year, month, day), qtFormat);
}

void InitPart(DatePart& part)
{
    part = DatePart();
}

void ClearPart(DatePart& part)
{
    part.Day = 0;
    part.Month = 0;
    part.Year = 0;
}

bool IsPartEmpty(const DatePart& part)
{
    return part.Day == 0 && part.Month == 0 && part.Year == 0;
}

bool IsYearOnly(const DatePart& part)
{
    return part.Year != 0 && part.Month == 0 && part.Day == 0;
}

void ParseDatePart(DatePart& part, const QString& fullText)
{
    const QStringView text(fullText);
    int day = 0, month = 0, year = 0;
    // Only lengths 10, 7 and 4 are read, and the separator characters are not checked:
    // "15.03.1900" and "15/03/1900" both give 15 March 1900. On any failure, part is left as it
    // was.
    switch (text.size()) {
    case 10: // DD?MM?YYYY
        if (ToInt(text.mid(0, 2), day) && ToInt(text.mid(3, 2), month) && ToInt(text.mid(6, 4), year)
            && IsCalendarDate(year, month, day)) {
            part.Day = day;
            part.Month = month;
            part.Year = year;
            part.Value = DateToValue(year, month, day);
        }
        break;
    case 7: // MM?YYYY
        // A month and year are validated against the first of that month, and Value is not set.
        if (ToInt(text.mid(0, 2), month) && ToInt(text.mid(3, 4), year) && IsCalendarDate(year, month, 1)) {
            part.Day = 0;
            part.Month = month;
            part.Year = year;
        }
        break;
    case 4: // YYYY
        if (ToInt(text, year) && IsCalendarDate(year, 1, 1)) {
            part.Day = 0;
            part.Month = 0;
            part.Year = year;
        }
        break;
    default:
        break;
    }
}

bool QualifierFromWord(const QString& word, char& code)
{
    struct Entry {
        QString word;
        char code;
    };
    static const Entry kWords[] = {
        {QStringLiteral("do") + kDataOkolo, '9'},
        {QStringLiteral("od") + kDataOkolo, '8'},
        {QStringLiteral("~"), '7'},
        {QStringLiteral("?"), 'A'},
        {QStringLiteral("about"), '7'},
        {QStringLiteral("from"), '4'},
        {QStringLiteral("to"), '5'},
        {QStringLiteral("before"), '2'},
        {QStringLiteral("<"), '2'},
        {QString(QChar(0x02C2)), '2'},
        {QStringLiteral("after"), '3'},
        {QStringLiteral(">"), '3'},
        {QString(QChar(0x02C3)), '3'},
        {kDataOkolo, '7'},
        {QStringLiteral("od"), '4'},
        {QStringLiteral("do"), '5'},
        {QStringLiteral("przed"), '2'},
        {QStringLiteral("po"), '3'},
    };
    // Matching is exact and case-sensitive on the whole word. An unknown word leaves code at '1'
    // and returns false.
    code = '1';
    for (const Entry& e : kWords) {
        if (word == e.word) {
            code = e.code;
            break;
        }
    }
    return code != '1';
}

QString QualifierWord(const __YKData& date)
{
    switch (date.Qualifier) {
    case '2': return QStringLiteral("przed");
    case '3': return QStringLiteral("po");
    case '4': return QStringLiteral("od");
    case '5': return QStringLiteral("do");
    // '6' and '7' both read "około", just as '8' and '0' below share "od około".
    case '6':
    case '7': return kDataOkolo;
    case '8':
    case '0': return QStringLiteral("od ") + kDataOkolo;
    case '9': return QStringLiteral("do ") + kDataOkolo;
    case 'A': return QStringLiteral("?");
    default: return QString();
    }
}

QString RangeSeparator(const __YKData& date)
{
    switch (date.Qualifier) {
    // Only range qualifiers have a separator. The others give an empty one, so a second part is
    // appended with nothing between.
    case '4':
    case '0': return QStringLiteral(" do ");
    case '8': return QStringLiteral(" do ") + kDataOkolo + QLatin1Char(' ');
    default: return QString();
    }
}

QString YearText(const DatePart& part)
{
    return QString::number(part.Year);
}

QString TwoDigitText(const DatePart& part)
{
    return QStringLiteral("%1").arg(part.Month, 2, 10, QLatin1Char('0'));
}

double PartSortKey(const DatePart& part, char qualifier)
{
    // 440 per year leaves room for 12 × 32 + 31 = 415, the largest month-and-day offset, so dated
    // days never reach into the next year. Example: 15 March 1900 is 1900 × 440 + 3 × 32 + 15 =
    // 836111.
    constexpr double kPerYear = 440;
    constexpr double kPerMonth = 32;
    if (IsYearOnly(part)) {
        // A year-only "before" sorts at −2 and an exact year at −1. Both come ahead of that year's
        // 1 January (+33) yet after every key of the year before, which tops out at 417 − 440 =
        // −23. "After" at 417 follows the others at 416.
        double offset = 416; // the other qualified year-only dates, after every dated day of the year
        if (qualifier == '2')
            offset = -2;
        else if (qualifier == '1')
            offset = -1;
        else if (qualifier == '3')
            offset = 417;
        return part.Year * kPerYear + offset;
    }
    return part.Year * kPerYear + part.Month * kPerMonth + part.Day;
}

void __YKData::Clear()
{
    InitPart(First);
    InitPart(Second);
    Qualifier = '1';
    Undetermined = false;
}

bool __YKData::IsEmpty() const
{
    // Second is not checked, and an "N.N." date counts as non-empty even with no fields.
    return IsPartEmpty(First) && !Undetermined;
}

bool __YKData::HasQualifier() const
{
    return Qualifier != '1';
}

void __YKData::FromYKString(QStringView text)
{
    constexpr qsizetype kSingleLength = 10;
    constexpr qsizetype kRangeLength = 19;
    Clear();
    // Undetermined is set before the shape check. "#NN#" is only four characters long, so it goes
    // on to FromText, which leaves Undetermined as it is and finds no date in the text.
    Undetermined = (text == kDataNNMark);
    // "#" plus the qualifier plus DDMMYYYY is 10 characters. A range adds one separator character
    // and a second DDMMYYYY, 19 in all.
    if ((text.size() != kSingleLength && text.size() != kRangeLength) || text.at(0) != QLatin1Char('#')) {
        FromText(text.toString());
        return;
    }
    // Only the low byte of the second character is kept as the qualifier code.
    Qualifier = char(text.at(1).unicode() & 0xFF);
    // A bad first part resets the whole date, qualifier included, yet the second part of a range
    // is still read afterwards. A bad second part clears only its own fields.
    if (!ReadYKPart(text, 2, First))
        Clear();
    if (text.size() == kRangeLength && !ReadYKPart(text, 11, Second))
        ClearPart(Second);
}

bool __YKData::FromText(const QString& text)
{
    constexpr qsizetype kRestMax = 100;
    // Both parts' fields and the qualifier are reset, while Undetermined is left untouched.
    ClearPart(First);
    ClearPart(Second);
    Qualifier = '1';
    if (text.isEmpty())
        return true;
    // Example: "1900 - 1910" takes qualifier '4', with 1900 as the first part and 1910 as the
    // second.
    const qsizetype range = text.indexOf(QStringLiteral(" - "));
    if (range >= 0) {
        Qualifier = '4';
        ParseDatePart(First, TrimControl(text.left(range + 1)));
        // The rest is cut to kRestMax characters before trimming; ParseDatePart accepts only 4, 7
        // or 10 characters anyway.
        ParseDatePart(Second, TrimControl(text.mid(range + 3, kRestMax)));
        return true;
    }
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        // Example: "przed 1900" sets '2' and year 1900. With an unknown word, as in "ok 1900", the
        // qualifier stays '1' but the year is still read.
        char code = '1';
        if (QualifierFromWord(TrimControl(text.left(blank + 1)), code))
            Qualifier = code;
        ParseDatePart(First, TrimControl(text.mid(blank + 1, kRestMax)));
        return true;
    }
    ParseDatePart(First, TrimControl(text));
    return true;
}

QString __YKData::ToText(bool yearOnly, bool withSuffix) const
{
    if (Undetermined)
        return kDataNN;
    // The suffix joins "r." with a no-break space, which TrimControl never removes.
    const QString suffix = withSuffix ? QString(kNoBreakSpace) + QStringLiteral("r.") : QString();
    QString text = HasQualifier() ? QualifierWord(*this) : QString();
    // Example: qualifier '2' and year 1900 with the suffix give "przed 1900 r.", with a no-break
    // space before "r.".
    if (yearOnly) {
        if (First.Year == 0)
            return QString();
        return TrimControl(text + QLatin1Char(' ') + YearText(First) + suffix);
    }
    // PartText starts each part with a blank. The final TrimControl drops it when no qualifier
    // word comes first.
    const QString first = PartText(First, suffix);
    text += first;
    if (!IsPartEmpty(Second)) {
        // Example: qualifier '4' with years 1900 and 1910 and no suffix gives "od" + " 1900", then
        // " do " and "1910", making "od 1900 do 1910".
        QString second = PartText(Second, suffix);
        if (second.startsWith(QLatin1Char(' ')))
            second.remove(0, 1);
        if (!second.isEmpty())
            text += RangeSeparator(*this) + second;
    }
    return TrimControl(text);
}

double __YKData::SortKey() const
{
    // N.N. at −1 and an empty date at −2 both sort ahead of any dated key. The qualifier matters
    // only for year-only first parts, and Second never enters the key.
    if (Undetermined)
        return -1;
    if (IsEmpty())
        return -2;
    return PartSortKey(First, Qualifier);
}
