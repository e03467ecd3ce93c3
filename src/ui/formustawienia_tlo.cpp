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
#include "ui/formustawienia_obrazy.h"

#define POLE(member) [](TQ_TrivoletProjekt& p) -> auto& { return p.member; }

namespace {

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
const char* const kNieTak[] = {"nie", "tak"};
constexpr int kLayerOn = 1;
constexpr QSize kPreviewSize(150, 100);

const TRodzajObrazu kMotywy = {"bez motywu", "motyw wbudowany", "własny motyw", "tlo_%1.jpg", 11, true,
                               QSize(87, 66), false};

} // namespace

TPodgladTla::TPodgladTla(TStronaTlo* page, QWidget* parent) : QWidget(parent), m_page(page)
{
    setFixedSize(kPreviewSize);
}

void TPodgladTla::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    RysujPodgladTla(p, width(), height(), m_page->AdvComboBoxTloGradientType->currentIndex(),
                    m_page->PanelKolor1->Kolor(), m_page->PanelKolor2->Kolor());
}

TStronaTlo::TStronaTlo(QWidget* parent) : QWidget(parent)
{
    auto* motifs = new QGroupBox(QStringLiteral("Tło i motwy graficzny"), this);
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

    auto repaint = [this] { PaintBox1->update(); };
    connect(PanelKolor1, &TPanelKoloru::KolorWybrany, this, repaint);
    connect(PanelKolor2, &TPanelKoloru::KolorWybrany, this, repaint);
    connect(AdvComboBoxTloGradientType, &QComboBox::currentIndexChanged, this, repaint);
    connect(AdvOfficeRadioButtonTloZdjcieRozciagnij, &QRadioButton::toggled, this,
            &TStronaTlo::AdvOfficeRadioButtonTloZdjcieRozciagnijClick);
    connect(ZdjecieWarstwa, &QComboBox::currentIndexChanged, this, &TStronaTlo::RamkaBorderStyleChange);
    UtworzTabele();
}

QWidget* TStronaTlo::UtworzKolory()
{
    auto* box = new QWidget(this);
    PanelKolor1 = new TPanelKoloru(0, box);
    PanelKolor2 = new TPanelKoloru(0, box);
    AdvComboBoxTloGradientType = NowaLista(box, Lista(kGradienty));
    PaintBox1 = new TPodgladTla(this, box);
    ZdjecieWarstwa = NowaLista(box, Lista(kNieTak));
    ZdjecieWarstwaKolor = new TPanelKoloru(0, box);
    ZdjecieWarstwaWidocznosc = NowaLista(box, ListaWidocznosci());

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
    m_wierszWidocznosci = visibility;

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kolor pierwszy"), PanelKolor1);
    form->addRow(QStringLiteral("Kolor drugi"), PanelKolor2);
    form->addRow(QStringLiteral("Gradient"), AdvComboBoxTloGradientType);
    form->addRow(QString(), PaintBox1);
    form->addRow(QStringLiteral("Warstwa na motyw "), layer);
    form->addRow(QString(), visibility);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addStretch();
    return box;
}

QWidget* TStronaTlo::UtworzPolozenie()
{
    auto* group = new QGroupBox(QStringLiteral("  Położenie motywu "), this);
    AdvOfficeRadioButtonTloZdjcieRozciagnij = new QRadioButton(QStringLiteral("Dopasuj do strony"), group);
    AdvOfficeRadioButtonTloZdjecieDopasuj =
        new QRadioButton(QStringLiteral("Dopasuj proporcjonalnie i wyrównaj"), group);
    auto* radios = new QButtonGroup(group);
    radios->addButton(AdvOfficeRadioButtonTloZdjcieRozciagnij);
    radios->addButton(AdvOfficeRadioButtonTloZdjecieDopasuj);
    AdvComboBoxTloZdjecieWyrownanie = NowaLista(group, Lista(kWyrownania));
    auto* alignment = new QWidget(group);
    auto* alignmentRow = new QHBoxLayout(alignment);
    alignmentRow->setContentsMargins(0, 0, 0, 0);
    alignmentRow->addWidget(new QLabel(QStringLiteral("Wyrównanie"), alignment));
    alignmentRow->addWidget(AdvComboBoxTloZdjecieWyrownanie);
    alignmentRow->addStretch();
    m_wierszWyrownania = alignment;

    auto* margins = new QGroupBox(QStringLiteral("  Zachowaj odstępy od krawędzi ramki wewnętrznej [cm] "), group);
    AdvEditTloZdjecieMarginLeft = new TPoleLiczby(margins);
    AdvEditTloZdjecieMarginRight = new TPoleLiczby(margins);
    AdvEditTloZdjecieMarginTop = new TPoleLiczby(margins);
    AdvEditTloZdjecieMarginBottom = new TPoleLiczby(margins);
    auto* grid = new QGridLayout(margins);
    grid->addWidget(new QLabel(QStringLiteral("Lewa"), margins), 0, 0);
    grid->addWidget(AdvEditTloZdjecieMarginLeft, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Prawa"), margins), 0, 2);
    grid->addWidget(AdvEditTloZdjecieMarginRight, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Góra"), margins), 1, 0);
    grid->addWidget(AdvEditTloZdjecieMarginTop, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Dół"), margins), 1, 2);
    grid->addWidget(AdvEditTloZdjecieMarginBottom, 1, 3);
    grid->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(group);
    layout->addWidget(AdvOfficeRadioButtonTloZdjcieRozciagnij);
    layout->addWidget(AdvOfficeRadioButtonTloZdjecieDopasuj);
    layout->addWidget(alignment);
    layout->addWidget(margins);
    layout->addStretch();
    for (TPoleLiczby* field : {AdvEditTloZdjecieMarginLeft, AdvEditTloZdjecieMarginRight,
                               AdvEditTloZdjecieMarginTop, AdvEditTloZdjecieMarginBottom})
        field->UstawWartosc(0);
    return group;
}

void TStronaTlo::UtworzTabele()
{
    TTabelaKontrolek& t = m_tabela;
    t.Kolor(PanelKolor1, POLE(Tlo.TloKolorFrom));
    t.Kolor(PanelKolor2, POLE(Tlo.TloKolorTo));
    t.Indeks(AdvComboBoxTloGradientType, POLE(Tlo.GradientType));
    t.Wlasny([this](TQ_TrivoletProjekt& p) { Motyw->Wczytaj(p.Tlo.TypZdjecia, p.Tlo.ZdjecieUserFileName); },
             [this](TQ_TrivoletProjekt& p) {
                 p.Tlo.TypZdjecia = Motyw->Typ();
                 p.Tlo.ZdjecieUserFileName = Motyw->PlikWlasny();
             });
    t.Indeks(AdvComboBoxTloZdjecieWyrownanie, POLE(Tlo.Wyrownanie), 1);
    t.Wlasny(
        [this](TQ_TrivoletProjekt& p) {
            (p.Tlo.Polozenie == 1 ? AdvOfficeRadioButtonTloZdjecieDopasuj : AdvOfficeRadioButtonTloZdjcieRozciagnij)
                ->setChecked(true);
        },
        [this](TQ_TrivoletProjekt& p) { p.Tlo.Polozenie = AdvOfficeRadioButtonTloZdjecieDopasuj->isChecked(); });
    t.Liczba(AdvEditTloZdjecieMarginLeft, POLE(Tlo.ZdjecieMarginLeft));
    t.Liczba(AdvEditTloZdjecieMarginRight, POLE(Tlo.ZdjecieMarginRight));
    t.Liczba(AdvEditTloZdjecieMarginTop, POLE(Tlo.ZdjecieMarginTop));
    t.Liczba(AdvEditTloZdjecieMarginBottom, POLE(Tlo.ZdjecieMarginBottom));
    t.Indeks(ZdjecieWarstwa, POLE(Tlo.ZdjecieWarstwa));
    t.Kolor(ZdjecieWarstwaKolor, POLE(Tlo.ZdjecieWarstwaKolor));
    t.Indeks(ZdjecieWarstwaWidocznosc, POLE(Tlo.ZdjecieWarstwaWidocznosc));
}

void TStronaTlo::Wczytaj(TQ_TrivoletProjekt& projekt)
{
    m_tabela.Wczytaj(projekt);
    AdvOfficeRadioButtonTloZdjcieRozciagnijClick();
    RamkaBorderStyleChange();
    Motyw->PokazWlasny();
    PaintBox1->update();
}

void TStronaTlo::Zapisz(TQ_TrivoletProjekt& projekt)
{
    m_tabela.Zapisz(projekt);
}

void TStronaTlo::AdvOfficeRadioButtonTloZdjcieRozciagnijClick()
{
    m_wierszWyrownania->setVisible(AdvOfficeRadioButtonTloZdjecieDopasuj->isChecked());
}

void TStronaTlo::RamkaBorderStyleChange()
{
    const bool layer = ZdjecieWarstwa->currentIndex() == kLayerOn;
    ZdjecieWarstwaKolor->setVisible(layer);
    m_wierszWidocznosci->setVisible(layer);
}
