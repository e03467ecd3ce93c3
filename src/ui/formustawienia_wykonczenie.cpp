/*
 * Builds the corner ornament page: a corner chooser, check boxes for which of the four corners are
 * shown, four offsets from the inner frame, and the ornament's width and height. kRows binds the
 * check boxes and number fields to the edited project's Narozniki. AfterLoad and AfterStore carry
 * the corner's type and own file through the chooser by hand. The constructor creates and names
 * every control before IndexControls runs at its end.
 */
#include "ui/formustawienia_wykonczenie.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "project/tq_trivoletprojekt.h"
#include "ui/formustawienia.h"
#include "ui/formustawienia_obrazy.h"

// Makes a row accessor returning the address of a member of the given project's Narozniki.
#define POLE(member) [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Narozniki.member; }

namespace {

const TRodzajObrazu kNarozniki = {"bez narożników", "wybierz narożnik", "własny narożnik", "naroznik_%1.shp", 8,
                                  false, QSize(72, 66), true};

// The corner's type and own file go by hand (AfterLoad, AfterStore).
constexpr TControlRow kRows[] = {
    {"AdvOfficeCheckBoxLG", POLE(TopLeftVisible), TKonwersja::Checked},
    {"AdvOfficeCheckBoxPG", POLE(TopRightVisible), TKonwersja::Checked},
    {"AdvOfficeCheckBoxLD", POLE(BottomLeftVisible), TKonwersja::Checked},
    {"AdvOfficeCheckBoxPD", POLE(BottomRightVisible), TKonwersja::Checked},
    {"AdvEditNaroznikLeft", POLE(OdstepLeft), TKonwersja::Decimal},
    {"AdvEditNaroznikRight", POLE(OdstepRight), TKonwersja::Decimal},
    {"AdvEditNaroznikTop", POLE(OdstepTop), TKonwersja::Decimal},
    {"AdvEditNaroznikBottom", POLE(OdstepBottom), TKonwersja::Decimal},
    {"AdvEditNaroznikSzerokosc", POLE(Width), TKonwersja::Decimal},
    {"AdvEditNaroznikWysokosc", POLE(Height), TKonwersja::Decimal},
};

} // namespace

// The chooser sits on top, and the shown corners, offsets and size sit side by side below it.
TUstawieniaWykonczenie::TUstawieniaWykonczenie(TFormUstawienia& form) : TUstawieniaPage(form, "AdvTabSheetWykonczenie")
{
    auto* corners = new QGroupBox(QStringLiteral("Narożniki"), this);
    Naroznik = new TWyborObrazu(kNarozniki, corners);
    auto* cornersLayout = new QVBoxLayout(corners);
    cornersLayout->addWidget(Naroznik);

    // GrupaBokow writes the four new offset fields through the addresses given. Their object names
    // match kRows.
    QGroupBox* offsets = GrupaBokow(this, QStringLiteral("  Przesunięcie narożników od ramki wewnętrznej  [cm]  "),
                                    {{"Lewa", "AdvEditNaroznikLeft", &AdvEditNaroznikLeft},
                                     {"Prawa", "AdvEditNaroznikRight", &AdvEditNaroznikRight},
                                     {"Góra", "AdvEditNaroznikTop", &AdvEditNaroznikTop},
                                     {"Dół", "AdvEditNaroznikBottom", &AdvEditNaroznikBottom}});

    auto* shown = new QGroupBox(QStringLiteral("  Pokaż narożniki  "), this);
    AdvOfficeCheckBoxLG = Nazwij(new QCheckBox(QStringLiteral("Lewy górny"), shown), "AdvOfficeCheckBoxLG");
    AdvOfficeCheckBoxPG = Nazwij(new QCheckBox(QStringLiteral("Prawy górny"), shown), "AdvOfficeCheckBoxPG");
    AdvOfficeCheckBoxLD = Nazwij(new QCheckBox(QStringLiteral("Lewy dolny"), shown), "AdvOfficeCheckBoxLD");
    AdvOfficeCheckBoxPD = Nazwij(new QCheckBox(QStringLiteral("Prawy dolny"), shown), "AdvOfficeCheckBoxPD");
    auto* shownGrid = new QGridLayout(shown);
    shownGrid->addWidget(AdvOfficeCheckBoxLG, 0, 0);
    shownGrid->addWidget(AdvOfficeCheckBoxPG, 0, 1);
    shownGrid->addWidget(AdvOfficeCheckBoxLD, 1, 0);
    shownGrid->addWidget(AdvOfficeCheckBoxPD, 1, 1);

    auto* size = new QGroupBox(QStringLiteral("  Rozmiar narożników [cm]  "), this);
    AdvEditNaroznikSzerokosc = Nazwij(new TPoleLiczby(size), "AdvEditNaroznikSzerokosc");
    AdvEditNaroznikWysokosc = Nazwij(new TPoleLiczby(size), "AdvEditNaroznikWysokosc");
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
    // Runs last, once every control that kRows names exists.
    IndexControls();
}

std::span<const TControlRow> TUstawieniaWykonczenie::Rows() const
{
    return kRows;
}

// Loads the chooser from the project's corner type and own file before it shows the own-file part.
void TUstawieniaWykonczenie::AfterLoad()
{
    Naroznik->Wczytaj(Form.Projekt->Narozniki.TypNaroznika, Form.Projekt->Narozniki.UserNaroznikFile);
    Naroznik->PokazWlasny();
}

// Reads the chooser back into the same two project fields that AfterLoad read.
void TUstawieniaWykonczenie::AfterStore()
{
    Form.Projekt->Narozniki.TypNaroznika = Naroznik->Typ();
    Form.Projekt->Narozniki.UserNaroznikFile = Naroznik->PlikWlasny();
}
