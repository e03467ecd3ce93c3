/*
 * Builds the page background settings: two colours and a gradient kind with a live preview, a
 * motif chooser, the motif's placement with alignment and margins, and an optional layer over the
 * motif. kRows binds most controls to fields of the edited project's Tlo. AfterLoad and AfterStore
 * carry the motif's type, own file and placement by hand. The alignment row follows the placement
 * radios, and the layer colour and visibility follow the yes/no layer list. AfterLoad reapplies
 * both, because loading may leave the radios and list without emitting a change signal. The
 * preview reads the controls each time it paints, so calling update() is all a change needs to do.
 */
#include "ui/formustawienia_tlo.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include "project/tq_trivoletprojekt.h"
#include "render/podgladtla.h"
#include "ui/formustawienia.h"
#include "ui/formustawienia_obrazy.h"

// Makes a row accessor returning the address of a member of the given project's Tlo, so the rows
// act on whichever project the window edits.
#define POLE(member) [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Tlo.member; }

namespace {

// Item order is the index bound to GradientType, so reordering these changes what stored projects
// mean.
const char* const kGradienty[] = {"w poziomie",
                                  "w pionie",
                                  "w skosie",
                                  "w poziomie odbicie koloru 1/4",
                                  "w poziomie odbicie koloru 1/2",
                                  "w poziomie odbicie koloru 3/4",
                                  "w pionie odbicie koloru 1/4",
                                  "w pionie odbicie koloru 1/2",
                                  "w pionie odbicie koloru 3/4"};
const char* const kWyrownania[] = {"Góra - Lewo",  "Góra - Środek",  "Góra - Prawo",
                                   "Środek - Lewo", "Środek - Środek", "Środek - Prawo",
                                   "Dół - Lewo",   "Dół - Środek",   "Dół - Prawo"};
// Index 0 is "nie" and index 1 is "tak". kLayerOn must stay equal to the index of "tak".
const char* const kNieTak[] = {"nie", "tak"};
constexpr int kLayerOn = 1;
constexpr QSize kPreviewSize(150, 100);
constexpr QSize kPanelSize(40, 22);

const TRodzajObrazu kMotywy = {"bez motywu", "motyw wbudowany", "własny motyw", "tlo_%1.shp", 11, true,
                               QSize(87, 66), false};

// The motif's type and own file and the stretch/fit choice go by hand (AfterLoad, AfterStore).
constexpr TControlRow kRows[] = {
    {"PanelKolor1", POLE(TloKolorFrom), TKonwersja::Colour},
    {"PanelKolor2", POLE(TloKolorTo), TKonwersja::Colour},
    {"AdvComboBoxTloGradientType", POLE(GradientType), TKonwersja::Index},
    {"AdvComboBoxTloZdjecieWyrownanie", POLE(Wyrownanie), TKonwersja::Index, 1},
    {"AdvEditTloZdjecieMarginLeft", POLE(ZdjecieMarginLeft), TKonwersja::Decimal},
    {"AdvEditTloZdjecieMarginRight", POLE(ZdjecieMarginRight), TKonwersja::Decimal},
    {"AdvEditTloZdjecieMarginTop", POLE(ZdjecieMarginTop), TKonwersja::Decimal},
    {"AdvEditTloZdjecieMarginBottom", POLE(ZdjecieMarginBottom), TKonwersja::Decimal},
    {"ZdjecieWarstwa", POLE(ZdjecieWarstwa), TKonwersja::Index},
    {"ZdjecieWarstwaKolor", POLE(ZdjecieWarstwaKolor), TKonwersja::Colour},
    {"ZdjecieWarstwaWidocznosc", POLE(ZdjecieWarstwaWidocznosc), TKonwersja::Index},
};

} // namespace

// The fixed size keeps the preview the same in every layout.
TPodgladTla::TPodgladTla(TUstawieniaTlo* page, QWidget* parent) : QWidget(parent), m_page(page)
{
    setFixedSize(kPreviewSize);
}

// Reads the gradient index and both panel colours at paint time, so the preview always shows the
// controls' current state.
void TPodgladTla::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    RysujPodgladTla(p, width(), height(), m_page->AdvComboBoxTloGradientType->currentIndex(),
                    m_page->PanelKolor1->Kolor(), m_page->PanelKolor2->Kolor());
}

// Builds the colour column and the placement column, then connects their controls and runs
// IndexControls. The order matters: the handlers and kRows refer to controls that UtworzKolory and
// UtworzPolozenie create.
TUstawieniaTlo::TUstawieniaTlo(TFormUstawienia& form) : TUstawieniaPage(form, "AdvTabSheetTlo")
{
    auto* motifs = new QGroupBox(QStringLiteral("Tło i motyw graficzny"), this);
    Motyw = new TWyborObrazu(kMotywy, motifs);
    auto* motifLayout = new QVBoxLayout(motifs);
    motifLayout->addWidget(Motyw);

    auto* lower = new QHBoxLayout;
    lower->addWidget(UtworzKolory());
    lower->addWidget(UtworzPolozenie(), 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(motifs);
    layout->addLayout(lower);
    layout->addStretch();

    // Every colour chosen on the page repaints the preview, as the colour dialog of the window does.
    auto repaint = [this] { PaintBox1->update(); };
    PolaczPaneleKolorow(this, repaint);
    // A change of gradient kind repaints the preview in the same way a change of colour does.
    connect(AdvComboBoxTloGradientType, &QComboBox::currentIndexChanged, this, repaint);
    // toggled fires on both a check and an uncheck of "Dopasuj do strony". Because the two radios
    // exclude each other, this one connection also catches the other radio being chosen.
    connect(AdvOfficeRadioButtonTloZdjcieRozciagnij, &QRadioButton::toggled, this,
            &TUstawieniaTlo::AdvOfficeRadioButtonTloZdjcieRozciagnijClick);
    // Choosing "tak" or "nie" for the layer shows or hides its colour and visibility.
    connect(ZdjecieWarstwa, &QComboBox::currentIndexChanged, this, &TUstawieniaTlo::RamkaBorderStyleChange);
    // Runs after every named control exists, including the margin fields that GrupaBokow creates.
    IndexControls();
}

std::span<const TControlRow> TUstawieniaTlo::Rows() const
{
    return kRows;
}

// Creates the colour, gradient, preview and layer controls and names them as kRows expects. The
// rows are wrapped in widgets so that the label and the list of each row can be hidden together.
QWidget* TUstawieniaTlo::UtworzKolory()
{
    auto* box = new QWidget(this);
    PanelKolor1 = Nazwij(new TPanelKolor(box), "PanelKolor1");
    PanelKolor2 = Nazwij(new TPanelKolor(box), "PanelKolor2");
    for (TPanelKolor* panel : {PanelKolor1, PanelKolor2})
        panel->setFixedSize(kPanelSize);
    AdvComboBoxTloGradientType = Nazwij(NowaLista(box, Lista(kGradienty)), "AdvComboBoxTloGradientType");
    PaintBox1 = Nazwij(new TPodgladTla(this, box), "PaintBox1");
    ZdjecieWarstwa = Nazwij(NowaLista(box, Lista(kNieTak)), "ZdjecieWarstwa");
    ZdjecieWarstwaKolor = Nazwij(new TPanelKolor(box), "ZdjecieWarstwaKolor");
    ZdjecieWarstwaKolor->setFixedSize(kPanelSize);
    ZdjecieWarstwaWidocznosc = Nazwij(NowaLista(box, ListaWidocznosci()), "ZdjecieWarstwaWidocznosc");

    auto* layer = new QWidget(box);
    auto* layerRow = new QHBoxLayout(layer);
    layerRow->setContentsMargins(0, 0, 0, 0);
    layerRow->addWidget(ZdjecieWarstwa);
    layerRow->addWidget(ZdjecieWarstwaKolor);
    layerRow->addStretch();
    auto* visibility = new QWidget(box);
    auto* visibilityRow = new QHBoxLayout(visibility);
    visibilityRow->setContentsMargins(0, 0, 0, 0);
    visibilityRow->addWidget(new QLabel(QStringLiteral("Widoczność"), visibility));
    visibilityRow->addWidget(ZdjecieWarstwaWidocznosc);
    visibilityRow->addStretch();
    // Kept so RamkaBorderStyleChange can hide the "Widoczność" label and list as one.
    m_wierszWidocznosci = visibility;

    auto* formLayout = new QFormLayout;
    formLayout->addRow(QStringLiteral("Kolor pierwszy"), PanelKolor1);
    formLayout->addRow(QStringLiteral("Kolor drugi"), PanelKolor2);
    formLayout->addRow(QStringLiteral("Gradient"), AdvComboBoxTloGradientType);
    formLayout->addRow(QString(), PaintBox1);
    formLayout->addRow(QStringLiteral("Warstwa na motyw "), layer);
    formLayout->addRow(QString(), visibility);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(formLayout);
    layout->addStretch();
    return box;
}

// Creates the placement radios, the alignment row and the margin fields. The QButtonGroup makes
// the two radios exclusive.
QWidget* TUstawieniaTlo::UtworzPolozenie()
{
    auto* group = new QGroupBox(QStringLiteral("  Położenie motywu "), this);
    AdvOfficeRadioButtonTloZdjcieRozciagnij = new QRadioButton(QStringLiteral("Dopasuj do strony"), group);
    AdvOfficeRadioButtonTloZdjecieDopasuj =
        new QRadioButton(QStringLiteral("Dopasuj proporcjonalnie i wyrównaj"), group);
    auto* radios = new QButtonGroup(group);
    radios->addButton(AdvOfficeRadioButtonTloZdjcieRozciagnij);
    radios->addButton(AdvOfficeRadioButtonTloZdjecieDopasuj);
    AdvComboBoxTloZdjecieWyrownanie =
        Nazwij(NowaLista(group, Lista(kWyrownania)), "AdvComboBoxTloZdjecieWyrownanie");
    auto* alignment = new QWidget(group);
    auto* alignmentRow = new QHBoxLayout(alignment);
    alignmentRow->setContentsMargins(0, 0, 0, 0);
    alignmentRow->addWidget(new QLabel(QStringLiteral("Wyrównanie"), alignment));
    alignmentRow->addWidget(AdvComboBoxTloZdjecieWyrownanie);
    alignmentRow->addStretch();
    // Kept so the alignment label and list show only in the proportional-fit mode.
    m_wierszWyrownania = alignment;

    // GrupaBokow writes each new number field through the address given, filling the four margin
    // members. Their object names match kRows.
    QGroupBox* margins = GrupaBokow(group, QStringLiteral("  Zachowaj odstępy od krawędzi ramki wewnętrznej [cm] "),
                                    {{"Lewa", "AdvEditTloZdjecieMarginLeft", &AdvEditTloZdjecieMarginLeft},
                                     {"Prawa", "AdvEditTloZdjecieMarginRight", &AdvEditTloZdjecieMarginRight},
                                     {"Góra", "AdvEditTloZdjecieMarginTop", &AdvEditTloZdjecieMarginTop},
                                     {"Dół", "AdvEditTloZdjecieMarginBottom", &AdvEditTloZdjecieMarginBottom}});

    auto* layout = new QVBoxLayout(group);
    layout->addWidget(AdvOfficeRadioButtonTloZdjcieRozciagnij);
    layout->addWidget(AdvOfficeRadioButtonTloZdjecieDopasuj);
    layout->addWidget(alignment);
    layout->addWidget(margins);
    layout->addStretch();
    return group;
}

// Polozenie 1 selects the proportional-fit radio, and any other value selects "Dopasuj do strony".
// The two handlers are called directly, because setChecked on a button already in that state, or a
// list index that did not change, emits no signal. Without these calls, the alignment and layer
// rows could keep the previous project's visibility.
void TUstawieniaTlo::AfterLoad()
{
    const TQ_Tlo& tlo = Form.Projekt->Tlo;
    Motyw->Wczytaj(tlo.TypZdjecia, tlo.ZdjecieUserFileName);
    (tlo.Polozenie == 1 ? AdvOfficeRadioButtonTloZdjecieDopasuj : AdvOfficeRadioButtonTloZdjcieRozciagnij)
        ->setChecked(true);
    AdvOfficeRadioButtonTloZdjcieRozciagnijClick();
    RamkaBorderStyleChange();
    Motyw->PokazWlasny();
    PaintBox1->update();
}

// Writes 1 for proportional fit and 0 otherwise, the same values AfterLoad reads.
void TUstawieniaTlo::AfterStore()
{
    TQ_Tlo& tlo = Form.Projekt->Tlo;
    tlo.TypZdjecia = Motyw->Typ();
    tlo.ZdjecieUserFileName = Motyw->PlikWlasny();
    tlo.Polozenie = AdvOfficeRadioButtonTloZdjecieDopasuj->isChecked() ? 1 : 0;
}

// Looks only at the proportional-fit radio, so the result is right whichever radio raised the
// signal.
void TUstawieniaTlo::AdvOfficeRadioButtonTloZdjcieRozciagnijClick()
{
    m_wierszWyrownania->setVisible(AdvOfficeRadioButtonTloZdjecieDopasuj->isChecked());
}

// The colour panel and the visibility row show only when the list stands at "tak", index kLayerOn.
void TUstawieniaTlo::RamkaBorderStyleChange()
{
    const bool layer = ZdjecieWarstwa->currentIndex() == kLayerOn;
    ZdjecieWarstwaKolor->setVisible(layer);
    m_wierszWidocznosci->setVisible(layer);
}
