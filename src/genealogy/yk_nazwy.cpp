/*
 * Formats a person's display name and sorts a database's persons by one of several keys. The name
 * formats add the maiden name only when RodoweWidoczne finds that it differs from the surname
 * beyond ASCII case. The sort mode and direction live in gSortTryb and gSortRosnaco, which
 * SortOsoby sets, so CompareOsoby follows the last SortOsoby call. Text modes compare with a
 * collator for the current locale, the others with numeric keys. SortOsoby computes each key once
 * per person and hands the resulting order to the database.
 */
#include "genealogy/yk_nazwy.h"

#include "genealogy/yk_text.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>

const QString kZDomu = QStringLiteral("z d. ");

int gSortTryb = -1;
bool gSortRosnaco = true;

namespace {

// Upper-cases a to z only: Polish letters keep their case, so "Łukasik" and "łukasik" differ.
QString UpperAscii(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

// The user locale's case-sensitive collation, made again only when the locale changes.
const QCollator& Collator()
{
    static QCollator collator;
    static QString localeName;
    const QLocale locale;
    // localeName starts empty, so the first call always builds the collator; after that only a
    // change of the default locale's name does.
    if (localeName != locale.name() || localeName.isEmpty()) {
        collator = QCollator(locale);
        collator.setCaseSensitivity(Qt::CaseSensitive);
        localeName = locale.name();
    }
    return collator;
}

// Optional blanks and a sign, then the decimal digits up to the first other character; 0 without digits.
qint64 LeadingInteger(const QString& text)
{
    // Clamping at 2^40 keeps value * 10 from overflowing and keeps the value exact as a double; "
    // -12ab" gives -12, "x7" gives 0.
    constexpr qint64 kLimit = qint64(1) << 40;
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // isDigit also accepts other scripts' digits; the 0x80 test stops at them.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 0x80; ++i)
        value = std::min(kLimit, value * 10 + (text.at(i).unicode() - '0'));
    return negative ? -value : value;
}

bool IsTextMode(int mode)
{
    return mode == kSortNazwa || mode == kSortMiejsceUr || mode == kSortMiejsceZg || mode == kSortRodowe;
}

QString TextKey(const YK_Osoba& o, int mode)
{
    switch (mode) {
    case kSortNazwa: return FormatOsobaName(o, 3);
    case kSortMiejsceUr: return o.MiejsceUr;
    case kSortMiejsceZg: return o.MiejsceZg;
    case kSortRodowe: return o.Rodowe;
    default: return QString();
    }
}

double NumberKey(const YK_Osoba& o, int mode)
{
    constexpr double kLivingOffset = 10; // living persons before the deceased without a date
    switch (mode) {
    case kSortDataUr: return o.DataUr.SortKey();
    // Living persons get their truncated key less 10.
    case kSortDataZg: return std::trunc(o.DataZg.SortKey()) - (o.Zmarla == 0 ? kLivingOffset : 0);
    case kSortIdentyfikator: return double(LeadingInteger(o.Identyfikator));
    case kSortPlec: return o.Plec;
    default: return 0;
    }
}

template <typename T>
int ThreeWay(T a, T b)
{
    // Equal keys, or a NaN, give 0, which Before treats as not-before in either direction.
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool Before(int c)
{
    // Descending flips only the sign test, so equal keys stay not-before and the ordering stays
    // strict, as std::stable_sort requires.
    return gSortRosnaco ? c < 0 : c > 0;
}

} // namespace

bool RodoweWidoczne(const YK_Osoba& osoba)
{
    return !osoba.Rodowe.isEmpty()
        && UpperAscii(TrimControl(osoba.Rodowe)) != UpperAscii(TrimControl(osoba.Nazwisko));
}

QString MaidenNameSuffix(const YK_Osoba& osoba)
{
    return kZDomu + osoba.Rodowe;
}

QString FormatOsobaName(const YK_Osoba& osoba, int code)
{
    const QString surnameFirst = TrimControl(osoba.Nazwisko + QLatin1Char(' ') + osoba.Imiona);
    // Only codes 3 and 4 add the maiden name; every other code gives the bare surname-first form.
    switch (code) {
    case 3:
        if (RodoweWidoczne(osoba))
            return surnameFirst + QLatin1Char(' ') + MaidenNameSuffix(osoba);
        return surnameFirst;
    case 4: {
        const QString givenFirst = TrimControl(osoba.Imiona + QLatin1Char(' ') + osoba.Nazwisko);
        if (RodoweWidoczne(osoba))
            return givenFirst + QLatin1Char(' ') + MaidenNameSuffix(osoba);
        return givenFirst;
    }
    default:
        return surnameFirst;
    }
}

bool CompareOsoby(const YK_Osoba& a, const YK_Osoba& b)
{
    int c = 0;
    // Keys are built and collated anew on every call; SortOsoby avoids this cost.
    if (IsTextMode(gSortTryb))
        c = Collator().compare(TextKey(a, gSortTryb), TextKey(b, gSortTryb));
    else
        c = ThreeWay(NumberKey(a, gSortTryb), NumberKey(b, gSortTryb));
    return Before(c);
}

void SortOsoby(YK_Baza& baza, int mode, bool ascending)
{
    gSortTryb = mode;
    gSortRosnaco = ascending;
    // Keys are made once per person: building names and collating them in every comparison is slow.
    const int count = baza.GetOsobaCount();
    std::vector<int> order(static_cast<size_t>(count));
    // order holds old positions; std::stable_sort keeps persons with equal keys in their current
    // relative order.
    std::iota(order.begin(), order.end(), 0);
    if (IsTextMode(mode)) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(count));
        const QCollator& collator = Collator();
        for (int i = 0; i < count; ++i)
            keys.push_back(collator.sortKey(TextKey(*baza.GetOsoba(i), mode)));
        std::stable_sort(order.begin(), order.end(),
                         [&keys](int x, int y) { return Before(keys[size_t(x)].compare(keys[size_t(y)])); });
    } else {
        std::vector<double> keys(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            keys[size_t(i)] = NumberKey(*baza.GetOsoba(i), mode);
        std::stable_sort(order.begin(), order.end(),
                         [&keys](int x, int y) { return Before(ThreeWay(keys[size_t(x)], keys[size_t(y)])); });
    }
    baza.ReorderOsoby(order);
}
