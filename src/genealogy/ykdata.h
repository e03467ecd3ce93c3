// The date of a genealogical event: often incomplete, qualified, a range, or marked "N.N.".
#pragma once

#include <QString>

// One calendar point. Value is the full date as days since 30 December 1899, set only when day, month and
// year are all given and form a valid date; otherwise it is 0. Zero day, month or year means "not given".
struct DatePart {
    double Value = 0.0;
    int Day = 0;
    int Month = 0;
    int Year = 0;
};

class __YKData {
public:
    DatePart First;
    DatePart Second;      // end of a range; empty for a single date
    char Qualifier = '1'; // '1' exact, '2' before, '3' after, '4' from-to, '5' until, '6'/'7' about, ...
    bool Undetermined = false; // shown as "N.N."

    void Clear();
    bool IsEmpty() const;
    bool HasQualifier() const;
    // Reads a data file's date attribute: "#" + qualifier + DDMMYYYY [+ one character + DDMMYYYY], or "#NN#".
    void FromYKString(QStringView text);
    // Reads free date text ("1900", "05-1900", "przed 1900", "1900 - 1910"...); always true.
    bool FromText(const QString& text);
    QString ToText(bool yearOnly, bool withSuffix) const;
    double SortKey() const;
};

// Format of full dates in date texts (day, month and year all known); the program replaces it with the
// user's preference. Letters as in the date formats the user knows: d, dd, M, MM, MMM, MMMM, yy, yyyy.
extern QString gFormatDaty;

extern const QString kDataNN;     // "N.N."
extern const QString kDataNNMark; // "#NN#"
extern const QString kDataOkolo;  // "około"

void InitPart(DatePart& part);
void ClearPart(DatePart& part);
bool IsPartEmpty(const DatePart& part);
bool IsYearOnly(const DatePart& part);
void ParseDatePart(DatePart& part, const QString& text);
bool QualifierFromWord(const QString& word, char& code);
QString QualifierWord(const __YKData& date);
QString RangeSeparator(const __YKData& date);
QString YearText(const DatePart& part);
QString TwoDigitText(const DatePart& part);
double PartSortKey(const DatePart& part, char qualifier);

// Days since 30 December 1899 of a valid date, and back.
double DateToValue(int year, int month, int day);
// Formats a calendar date with a format written in gFormatDaty's letters, in the system locale.
QString FormatDateYK(int year, int month, int day, const QString& format);
