// The person chooser's list without the window: the search words, the five filters, the 200-row cap and the
// texts of a row. The upper-cased search texts are made once per load, so that typing stays quick.
#pragma once

#include "genealogy/yk_baza.h"

#include <QString>
#include <QStringList>
#include <vector>

constexpr int kListaLimit = 200; // rows with "Pokaż tylko 200 wyników"

struct YK_FiltrOsob {
    QString Szukaj;              // the search field's text
    bool Kobiety = true;
    bool Mezczyzni = true;
    bool Zyjace = true;
    bool Zmarle = true;
    bool ZdjecieDomyslne = false; // only persons with a default photo
    bool Tylko200 = true;
};

// Splits the search text at blanks as a delimited text does: a quoted word keeps its blanks, two blanks in a
// row or a trailing blank give an empty word (which matches every person).
QStringList PodzielSlowa(const QString& text);
// A file-name wildcard match over the whole text: "*" any run, "?" any one character.
bool PasujeWzorzec(QStringView pattern, QStringView text);

// The search texts of every person of one database, in its person order.
class YK_ListaOsob {
public:
    // Makes the texts for the database as it is now (after a load).
    void Przygotuj(const YK_Baza& baza);
    // Positions (in the database's order) of the persons the filter lists, at most kListaLimit with the cap.
    // Follows a reordering of the persons (a sort) by itself.
    std::vector<int> Wybierz(const YK_Baza& baza, const YK_FiltrOsob& filtr);

private:
    struct Teksty {
        int32_t id = -1;
        QString pola[6]; // upper-cased surname, given names, xref or id, birth surname, birth year, death year
    };
    static Teksty TekstyOsoby(const YK_Osoba& osoba);
    void Wyrownaj(const YK_Baza& baza);
    bool Aktualne(const YK_Baza& baza) const;

    std::vector<Teksty> teksty_;
};

// The texts of a row, column by column (the first column empty, "LP" the running number).
QStringList WierszOsoby(YK_Baza& baza, const YK_Osoba& osoba, int lp);
// The counter label: "Liczba osób spełniających kryteria: <rows> z <persons>".
QString LicznikOsob(int wiersze, int osoby);

// The preview's birth and death lines.
QString LiniaUrodzenia(const YK_Osoba& osoba, const QString& start, const QString& separator, const QString& prefix,
                       bool withPlace, bool always);
QString LiniaZgonu(const YK_Osoba& osoba, const QString& start, const QString& separator, const QString& prefix,
                   bool withPlace, bool questionMark);
// The preview's rich text: a centred paragraph of the person's names and dates, every text escaped.
QString OpisOsobyHtml(const YK_Osoba& osoba);
