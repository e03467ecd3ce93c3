/*
 * Builds the corners page and binds its controls to the project's Narozniki fields through a
 * TTabelaKontrolek, not through object names. The picker's choice is a custom pair of actions:
 * loading passes the corner type and own file to TWyborObrazu, and storing reads them back.
 * Wczytaj shows the own picture only after the table has run, since the load action is what hands
 * the picker its own file.
 */
#include "ui/formustawienia_narozniki.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "project/tq_trivoletprojekt.h"
#include "ui/formustawienia_obrazy.h"

// Each POLE lambda returns a reference to one project member, which the table reads on load and
// writes on store.
#define POLE(member) [](TQ_TrivoletProjekt& p) -> auto& { return p.member; }

namespace {

// Eight built-in pictures, naroznik_1.png to naroznik_8.png, become thumbnails tagged 101 to 108,
// none skipped, each 72 × 66; the own file is drawn fitted. With five columns the nine thumbnails
// fill row 0 and four cells of row 1, and the Wybierz/Usuń buttons land in row 1, column 4.
const TRodzajObrazu kNarozniki = {"bez narożników", "wybierz narożnik", "własny narożnik", "naroznik_%1.png", 8,
                                  false, QSize(72, 66), true};

} // namespace

TStronaNarozniki::TStronaNarozniki(QWidget* parent) : QWidget(parent)
{
    auto* corners = new QGroupBox(QStringLiteral("Narożniki"), this);
    Naroznik = new TWyborObrazu(kNarozniki, corners);
    auto* cornersLayout = new QVBoxLayout(corners);
    cornersLayout->addWidget(Naroznik);

    auto* offsets = new QGroupBox(QStringLiteral("  Przesunięcie narożników od ramki wewnętrznej  [cm]  "), this);
    AdvEditNaroznikLeft = new TPoleLiczby(offsets);
    AdvEditNaroznikRight = new TPoleLiczby(offsets);
    AdvEditNaroznikTop = new TPoleLiczby(offsets);
    AdvEditNaroznikBottom = new TPoleLiczby(offsets);
    auto* offsetGrid = new QGridLayout(offsets);
    offsetGrid->addWidget(new QLabel(QStringLiteral("Lewa"), offsets), 0, 0);
    offsetGrid->addWidget(AdvEditNaroznikLeft, 0, 1);
    offsetGrid->addWidget(new QLabel(QStringLiteral("Prawa"), offsets), 0, 2);
    offsetGrid->addWidget(AdvEditNaroznikRight, 0, 3);
    offsetGrid->addWidget(new QLabel(QStringLiteral("Góra"), offsets), 1, 0);
    offsetGrid->addWidget(AdvEditNaroznikTop, 1, 1);
    offsetGrid->addWidget(new QLabel(QStringLiteral("Dół"), offsets), 1, 2);
    offsetGrid->addWidget(AdvEditNaroznikBottom, 1, 3);

    auto* shown = new QGroupBox(QStringLiteral("  Pokaż narożniki  "), this);
    AdvOfficeCheckBoxLG = new QCheckBox(QStringLiteral("Lewy góra"), shown);
    AdvOfficeCheckBoxPG = new QCheckBox(QStringLiteral("Prawy góra"), shown);
    AdvOfficeCheckBoxLD = new QCheckBox(QStringLiteral("Lewy dół"), shown);
    AdvOfficeCheckBoxPD = new QCheckBox(QStringLiteral("Prawy dół"), shown);
    auto* shownGrid = new QGridLayout(shown);
    shownGrid->addWidget(AdvOfficeCheckBoxLG, 0, 0);
    shownGrid->addWidget(AdvOfficeCheckBoxPG, 0, 1);
    shownGrid->addWidget(AdvOfficeCheckBoxLD, 1, 0);
    shownGrid->addWidget(AdvOfficeCheckBoxPD, 1, 1);

    auto* size = new QGroupBox(QStringLiteral("  Rozmiar narożników [cm]  "), this);
    AdvEditNaroznikSzerokosc = new TPoleLiczby(size);
    AdvEditNaroznikWysokosc = new TPoleLiczby(size);
    auto* sizeForm = new QFormLayout(size);
    sizeForm->addRow(QStringLiteral("Szerokość"), AdvEditNaroznikSzerokosc);
    sizeForm->addRow(QStringLiteral("Wysokość"), AdvEditNaroznikWysokosc);

    auto* lower = new QHBoxLayout;
    lower->addWidget(shown);
    lower->addWidget(offsets);
    lower->addWidget(size);
    lower->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(corners);
    layout->addLayout(lower);
    layout->addStretch();
    for (TPoleLiczby* field : {AdvEditNaroznikLeft, AdvEditNaroznikRight, AdvEditNaroznikTop, AdvEditNaroznikBottom,
                               AdvEditNaroznikSzerokosc, AdvEditNaroznikWysokosc})
        field->UstawWartosc(0);

    TTabelaKontrolek& t = m_tabela;
    // The type follows TWyborObrazu::Typ: -1 for none, 0 for the own file, n for built-in picture
    // n.
    t.Wlasny([this](TQ_TrivoletProjekt& p) { Naroznik->Wczytaj(p.Narozniki.TypNaroznika, p.Narozniki.UserNaroznikFile); },
             [this](TQ_TrivoletProjekt& p) {
                 p.Narozniki.TypNaroznika = Naroznik->Typ();
                 p.Narozniki.UserNaroznikFile = Naroznik->PlikWlasny();
             });
    t.Zaznaczenie(AdvOfficeCheckBoxLG, POLE(Narozniki.TopLeftVisible));
    t.Zaznaczenie(AdvOfficeCheckBoxPG, POLE(Narozniki.TopRightVisible));
    t.Zaznaczenie(AdvOfficeCheckBoxLD, POLE(Narozniki.BottomLeftVisible));
    t.Zaznaczenie(AdvOfficeCheckBoxPD, POLE(Narozniki.BottomRightVisible));
    t.Liczba(AdvEditNaroznikLeft, POLE(Narozniki.OdstepLeft));
    t.Liczba(AdvEditNaroznikRight, POLE(Narozniki.OdstepRight));
    t.Liczba(AdvEditNaroznikTop, POLE(Narozniki.OdstepTop));
    t.Liczba(AdvEditNaroznikBottom, POLE(Narozniki.OdstepBottom));
    t.Liczba(AdvEditNaroznikSzerokosc, POLE(Narozniki.Width));
    t.Liczba(AdvEditNaroznikWysokosc, POLE(Narozniki.Height));
}

void TStronaNarozniki::Wczytaj(TQ_TrivoletProjekt& projekt)
{
    // After an unreadable own file PokazWlasny shows a message and returns false; the fields
    // loaded by the table stay as they are.
    m_tabela.Wczytaj(projekt);
    Naroznik->PokazWlasny();
}

void TStronaNarozniki::Zapisz(TQ_TrivoletProjekt& projekt)
{
    // Storing only reads the picker's state, so nothing is redrawn here.
    m_tabela.Zapisz(projekt);
}
