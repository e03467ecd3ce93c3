/*
 * Filters and formats the persons of a YK_Baza for the chooser list. YK_ListaOsob keeps six
 * upper-cased search texts for each person, in the database's person order. Wybierz first uses
 * Aktualne to check that each stored id matches the person at the same position. If not, Wyrownaj
 * moves the texts to follow the persons, or Przygotuj makes them anew. A person is listed when the
 * sex, living and photo filters allow them and each search word from PodzielSlowa is found in at
 * least one non-empty field. The remaining functions build a row's columns, the counter and the
 * preview's birth and death lines.
 */
#include "genealogy/yk_listaosob.h"

#include "genealogy/yk_nazwy.h"

#include <QHash>

namespace {

const QString kLicznik = QStringLiteral("Liczba osób spełniających kryteria: %1 z %2");

QString IdOsoby(const YK_Osoba& osoba)
{
    // The xref wins when set, otherwise the numeric ID, so the result is never empty; an empty
    // search word matches every person through this field.
    return osoba.GedcomXref.isEmpty() ? QString::number(osoba.ID) : osoba.GedcomXref;
}

bool MaWildcard(QStringView word)
{
    return word.contains(QLatin1Char('*')) || word.contains(QLatin1Char('?'));
}

// One search word, upper-cased once per refill.
struct Slowo {
    QString tekst;
    QString wzorzec; // "*" + word + "*" when the word holds wildcards, else empty
};

// The pattern "*" + word + "*" against one field: a plain word is a substring test.
bool PoleZawiera(const Slowo& slowo, const QString& pole)
{
    // Both sides are already upper-cased, so the test ignores case as far as toUpper maps letters.
    return slowo.wzorzec.isEmpty() ? pole.contains(slowo.tekst) : PasujeWzorzec(slowo.wzorzec, pole);
}

} // namespace

QStringList PodzielSlowa(const QString& text)
{
    QStringList words;
    if (text.isEmpty())
        return words;
    QString word;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        // A quote opens a quoted part only at the start of a word; later it is an ordinary
        // character. After the closing quote the loop below keeps appending up to the next blank,
        // so "a b"c gives the one word a bc. An unclosed quote takes the rest of the text.
        if (i < n && text.at(i) == QLatin1Char('"') && word.isEmpty()) {
            // A quoted part: blanks inside belong to the word, a doubled quote is one quote.
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        word += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += text.at(i++);
            }
        }
        // Only a space separates words; a tab stays inside the word.
        while (i < n && text.at(i) != QLatin1Char(' '))
            word += text.at(i++);
        words << word;
        word.clear();
        if (i >= n)
            break;
        // Exactly one blank is skipped, so "a  b" gives a, an empty word, b; and "a " gives a and
        // an empty word, because the loop runs once more after the last blank.
        ++i; // the blank
    }
    return words;
}

// Greedy matching that remembers only the last "*": on a mismatch that star takes one more text
// character and matching resumes just after it. Tracing "*AB*" against "XAB": the star first takes
// nothing, A fails on X, the star takes X, A and B match, the text ends and the trailing star is
// skipped, so the result is true. Without a star, any mismatch returns false.
bool PasujeWzorzec(QStringView pattern, QStringView text)
{
    qsizetype p = 0, t = 0;
    qsizetype star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            resume = t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the pattern's end match the empty rest.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

YK_ListaOsob::Teksty YK_ListaOsob::TekstyOsoby(const YK_Osoba& osoba)
{
    Teksty t;
    t.id = osoba.ID;
    t.pola[0] = osoba.Nazwisko.toUpper();
    t.pola[1] = osoba.Imiona.toUpper();
    t.pola[2] = IdOsoby(osoba).toUpper();
    t.pola[3] = osoba.Rodowe.toUpper();
    if (!osoba.DataUr.IsEmpty())
        t.pola[4] = osoba.DataUr.ToText(true, false).toUpper();
    // A death date enters only for a person marked as dead.
    if (osoba.Zmarla != 0 && !osoba.DataZg.IsEmpty())
        t.pola[5] = osoba.DataZg.ToText(true, false).toUpper();
    return t;
}

void YK_ListaOsob::Przygotuj(const YK_Baza& baza)
{
    teksty_.clear();
    teksty_.reserve(size_t(baza.GetOsobaCount()));
    for (int i = 0; i < baza.GetOsobaCount(); ++i)
        teksty_.push_back(TekstyOsoby(*baza.GetOsoba(i)));
}

// Ids are compared position by position, so the same persons in another order count as stale.
bool YK_ListaOsob::Aktualne(const YK_Baza& baza) const
{
    if (teksty_.size() != size_t(baza.GetOsobaCount()))
        return false;
    for (int i = 0; i < baza.GetOsobaCount(); ++i)
        if (teksty_[size_t(i)].id != baza.GetOsoba(i)->ID)
            return false;
    return true;
}

// After a sort the persons stand in another order: the texts follow them by id (made anew only when the
// ids are not unique or the persons are others).
void YK_ListaOsob::Wyrownaj(const YK_Baza& baza)
{
    // Reordering is tried only when the count is unchanged.
    if (teksty_.size() == size_t(baza.GetOsobaCount())) {
        QHash<int32_t, int> gdzie;
        gdzie.reserve(qsizetype(teksty_.size()));
        bool unikalne = true;
        for (size_t i = 0; i < teksty_.size() && unikalne; ++i)
            unikalne = !gdzie.contains(teksty_[i].id) && (gdzie.insert(teksty_[i].id, int(i)), true);
        if (unikalne) {
            std::vector<Teksty> nowe;
            nowe.reserve(teksty_.size());
            for (int i = 0; i < baza.GetOsobaCount(); ++i) {
                const auto it = gdzie.constFind(baza.GetOsoba(i)->ID);
                // A person whose id has no stored text means the persons changed: the loop stops
                // short and the size check sends control on to Przygotuj.
                if (it == gdzie.cend())
                    break;
                nowe.push_back(std::move(teksty_[size_t(*it)]));
            }
            if (nowe.size() == teksty_.size()) {
                teksty_ = std::move(nowe);
                return;
            }
        }
    }
    Przygotuj(baza);
}

std::vector<int> YK_ListaOsob::Wybierz(const YK_Baza& baza, const YK_FiltrOsob& filtr)
{
    // After this, teksty_[i] belongs to the database's person i, which the indexing below needs.
    if (!Aktualne(baza))
        Wyrownaj(baza);
    const QStringList words = PodzielSlowa(filtr.Szukaj);
    std::vector<Slowo> slowa;
    for (const QString& w : words) {
        Slowo s{w.toUpper(), QString()};
        // Only words holding * or ? pay for the wildcard match; the added stars let the pattern
        // match anywhere in the field, as contains does for plain words.
        if (MaWildcard(s.tekst))
            s.wzorzec = QLatin1Char('*') + s.tekst + QLatin1Char('*');
        slowa.push_back(std::move(s));
    }
    std::vector<int> rows;
    for (int i = 0; i < baza.GetOsobaCount(); ++i) {
        const YK_Osoba& o = *baza.GetOsoba(i);
        const bool zmarla = o.Zmarla != 0;
        // Plec 0 is shown as K and 1 as M; any other value passes both sex filters.
        if ((!filtr.Zmarle && zmarla) || (!filtr.Zyjace && !zmarla) || (filtr.ZdjecieDomyslne && o.IdZdjecia == -1) ||
            (!filtr.Kobiety && o.Plec == 0) || (!filtr.Mezczyzni && o.Plec == 1))
            continue;
        const Teksty& t = teksty_[size_t(i)];
        bool all = true;
        // Words are joined by "and", fields by "or": "JAN 1900" needs JAN in some field and 1900
        // in some field, possibly another.
        for (size_t w = 0; w < slowa.size() && all; ++w) {
            bool any = false;
            for (const QString& pole : t.pola) {
                // Empty fields are not tested, except the id, which always has a text.
                if (!pole.isEmpty() && PoleZawiera(slowa[w], pole)) {
                    any = true;
                    break;
                }
            }
            all = any;
        }
        if (!all)
            continue;
        rows.push_back(i);
        // With the cap the scan stops at the 200th row, so later persons are not tested.
        if (filtr.Tylko200 && rows.size() >= size_t(kListaLimit))
            break;
    }
    return rows;
}

QStringList WierszOsoby(YK_Baza& baza, const YK_Osoba& osoba, int lp)
{
    QString plec = QStringLiteral("?");
    if (osoba.Plec == 0)
        plec = QStringLiteral("K");
    else if (osoba.Plec == 1)
        plec = QStringLiteral("M");
    QString id = IdOsoby(osoba);
    // Every @ is dropped, so @I12@ shows as I12.
    id.remove(QLatin1Char('@'));
    const bool zmarla = osoba.Zmarla != 0;
    QString zgon;
    if (zmarla) {
        // A dead person without a death date still shows "+", telling them apart from the living.
        zgon = osoba.DataZg.ToText(false, true);
        if (zgon.isEmpty())
            zgon = QStringLiteral("+");
    }
    return {QString(),
            QString::number(lp),
            FormatOsobaName(osoba, 3),
            osoba.Rodowe,
            plec,
            id,
            osoba.DataUr.ToText(false, true),
            osoba.MiejsceUr,
            zgon,
            zmarla ? osoba.MiejsceZg : QString(),
            osoba.IdZdjecia == -1 ? QString() : baza.GetZdjecieFile(osoba.IdZdjecia, false)};
}

QString LicznikOsob(int wiersze, int osoby)
{
    return kLicznik.arg(wiersze).arg(osoby);
}

namespace {

QString ZMiejscem(const QString& data, const QString& miejsce, bool withPlace)
{
    // The place is added only to a non-empty date; trimmed drops the trailing blank when the place
    // is empty.
    if (withPlace && !data.isEmpty())
        return (data + QLatin1Char(' ') + miejsce).trimmed();
    return data;
}

QString Dolacz(const QString& start, const QString& separator, const QString& prefix, const QString& text)
{
    // The separator goes only between two texts, never at the start.
    return start + (start.isEmpty() ? QString() : separator) + prefix + text;
}

} // namespace

QString LiniaUrodzenia(const YK_Osoba& osoba, const QString& start, const QString& separator, const QString& prefix,
                       bool withPlace, bool always)
{
    const QString text = ZMiejscem(osoba.DataUr.ToText(false, true), osoba.MiejsceUr, withPlace);
    if (text.isEmpty() && !always)
        return start;
    return Dolacz(start, separator, prefix, text);
}

QString LiniaZgonu(const YK_Osoba& osoba, const QString& start, const QString& separator, const QString& prefix,
                   bool withPlace, bool questionMark)
{
    // A living person adds nothing; start comes back unchanged.
    if (osoba.Zmarla == 0)
        return start;
    QString text = ZMiejscem(osoba.DataZg.ToText(false, true), osoba.MiejsceZg, withPlace);
    if (text.isEmpty() && questionMark)
        text = QStringLiteral("?");
    return Dolacz(start, separator, prefix, text);
}

QString OpisOsobyHtml(const YK_Osoba& osoba)
{
    QStringList parts{osoba.Imiona.toHtmlEscaped(), osoba.Nazwisko.toHtmlEscaped()};
    // Here the maiden name is compared exactly, case included.
    if (!osoba.Rodowe.isEmpty() && osoba.Rodowe != osoba.Nazwisko)
        parts << (kZDomu + osoba.Rodowe).toHtmlEscaped();
    // With an empty start Dolacz never writes the <BR> separator, so each line is prefix plus
    // text, such as "*1900", or "+?" for a dead person without a date.
    parts << LiniaUrodzenia(osoba, QString(), QStringLiteral("<BR>"), QStringLiteral("*"), false, false).toHtmlEscaped();
    parts << LiniaZgonu(osoba, QString(), QStringLiteral("<BR>"), QStringLiteral("+"), false, true).toHtmlEscaped();
    // Empty names and the empty birth or death line vanish here, so no blank <BR> lines appear.
    parts.removeAll(QString());
    return QStringLiteral("<p align=\"center\">") + parts.join(QStringLiteral("<BR>")) + QStringLiteral("</p>");
}
