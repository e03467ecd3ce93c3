// Placing a proband and his or her ancestors from the genealogy database into the chart's 511 cells by the
// 2n / 2n + 1 rule. Headless: the settings window, the command line and the developer tools all call it.
#pragma once

#include "genealogy/yk_baza.h"
#include "project/tq_trivoletprojekt.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The two questions of the couple layout; the windows answer them through their dialogs, tests script them.
class TQ_PrzodkowiePytania {
public:
    virtual ~TQ_PrzodkowiePytania() = default;
    // The proband has no union: true only when the user answers "Tak".
    virtual bool UkrytyProbantBezZwiazku(const QString& text, const QString& caption) = 0;
    // Several unions: the index of the chosen partner, or -1 when the user cancelled.
    virtual int WybierzZwiazek(const QString& title, const QString& content, const QStringList& partners) = 0;
};

extern const QString kPytanieBezZwiazku;   // the no-union question's text
extern const QString kWyborZwiazkuTytul;   // "Wybór związku"
extern const QString kWyborZwiazkuTresc;   // "Probant ma kilka związków. ..."
extern const QString kUwagaTytul;          // "Uwaga"

// What the import asks for; on the command-line path the file and proband are the project's own.
struct TQ_ImportPrzodkow {
    QString PlikYK;
    int ProbantID = -1;
    QString ProbantXref;        // the proband's cross-reference, by which a GEDCOM proband is found
    QString ProbantOpis;        // as the chooser showed the proband; becomes the project's ProbantOpis (and the
                                // title when ZmienTytul)
    bool PokazZdjecia = false;  // "Pokaż zdjęcia"
    bool ZmienTytul = false;    // gImportYKGedcomZmienTytul
    QString FolderCache;        // downloaded photos
};

enum class TQ_WynikPrzodkow {
    Wczytano,       // cells filled
    BrakProbanta,   // no proband chosen
    BladPliku,      // the data file could not be loaded
    BrakOsoby,      // the database holds no such person
    OsobaNiezgodna, // no cross-reference stored, and the stored id no longer shows the stored description
    XrefPowtorzony, // several persons hold the cross-reference, and the stored choice tells none apart
    Przerwano,      // the user refused or cancelled a question, or no partner could be listed
};

// Loads the data file (a no-op when it is the one loaded last and unchanged), settles the couple layout's
// questions and only then empties the cells and places the persons. Every result but Wczytano leaves the
// project as it was. A Yakronik proband is found by its id; a GEDCOM one by its cross-reference, since the
// file may have changed since the choice and given the id to another person. Where the cross-reference does
// not tell (several persons hold it, or a project saved without it), the person with the stored id is taken
// while the chooser still shows that person as ProbantOpis. On success the project holds the proband's id in
// the database as loaded now, and its cross-reference.
TQ_WynikPrzodkow WczytajDanePrzodkow(TQ_TrivoletProjekt& projekt, YK_Baza& baza, const TQ_ImportPrzodkow& import,
                                     TQ_PrzodkowiePytania& pytania);

// The message the user sees for a result; empty for Przerwano, which ends silently. xref names the
// cross-reference of XrefPowtorzony; bladOdczytu is the database's BladOdczytu, the reason a data file that could
// not be read gives on a line of its own.
QString KomunikatPrzodkow(TQ_WynikPrzodkow wynik, const QString& plikYK, const QString& xref = QString(),
                          int bladOdczytu = 0);

// The command line's import into a project: the person named by id in a Yakronik file or by cross-reference
// (with or without its "@"s) in a GEDCOM file. The program's main window and chart-import both run it.
struct TQ_ImportZLinii {
    QString Plik;
    QString Osoba;
    bool PoId = false;          // the person is named by id
    bool PokazZdjecia = false;
    bool ZmienTytul = false;    // gImportYKGedcomZmienTytul
    QString FolderCache;
};
// The result and, in *komunikat, the message to show (empty when the import ends silently).
TQ_WynikPrzodkow ImportZLiniiPolecen(TQ_TrivoletProjekt& projekt, YK_Baza& baza, const TQ_ImportZLinii& linia,
                                     TQ_PrzodkowiePytania& pytania, QString* komunikat);

// The placement itself, on a loaded database; one instance per import, so that a photo reached through
// several persons is hashed and stored once.
class TQ_Wstawianie {
public:
    TQ_Wstawianie(TQ_TrivoletProjekt& projekt, YK_Baza& baza, bool pokazZdjecia);

    // Writes one person into cell n (1..511); nothing for a null person or another n.
    void WstawOsobe(int n, const YK_Osoba* osoba);
    // Places the parents of person id at 2n and 2n + 1 and recurses, father's line first, while depth + 1 <= max.
    void WstawPrzodkow(int n, int32_t id, int depth, int max);
    // The whole placement: proband at 1 (spouseId < 0 outside the couple layout) or, for a couple,
    // a blank cell 1, the proband at 2 and the spouse at 3.
    void WstawWszystkich(const YK_Osoba& probant, bool para, int32_t spouseId);

private:
    QString ZapisaneZdjecie(int32_t idZdjecia);

    TQ_TrivoletProjekt& projekt_;
    YK_Baza& baza_;
    bool pokazZdjecia_;
    QHash<QString, QString> zapisane_; // resolved photo file -> stored name ("" when it is no picture)
};
