/*
 * Page for the chart's colour schemes: one sub-tab per scheme (by sex, by tones, by generation,
 * plus "Brak"), each with its colour panels and a text group of font, colour and outline. The
 * combos go through kRows. The panels and fonts are found by their integer Tag inside their scheme
 * tab or text group; AfterLoad fills them from the project's TQ_Kolory and AfterStore copies them
 * back. The fill-type combo shows only the matching scheme tab. The generate buttons rewrite a
 * scheme's panels in place, and the project takes the result only when the window stores.
 */
#include "ui/formustawienia_kolory.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "project/tq_kolorygeneratory.h"
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "ui/formustawienia.h"

namespace {

// Each scheme number is one above its tab index and its m_schematy index.
enum { kPlec = 1, kTonacje = 2, kPokolenia = 3 };
// Every text group uses the same two tags for its text and outline panels, so they are looked up
// by group rather than by scheme tab.
constexpr int kTextTag = 500;
constexpr int kOutlineTag = 510;
// Tags need only be unique within one scheme tab: the sex scheme's 1 .. 5 repeat numbers of the
// tone scheme's 1 .. 62 in a different tab.
constexpr int kProbantTag = 150;
constexpr int kPaternalTag = 100;  // + 1 (generation IX) .. + 8 (generation II)
constexpr int kMaternalTag = 200;
// Tone panels shrink to this width and stretch across their span, while the other panels keep the
// fixed 40 × 22 size.
constexpr int kTonePanelWidthPx = 32;
constexpr int kPanelWidthPx = 40;
constexpr int kPanelHeightPx = 22;
const char* const kTypy[] = {"według płci - oddzielnie dla przodków ze strony matki i ojca",
                             "tonacje kolorystyczne", "różne kolory dla pokoleń"};
const char* const kKrawedzie[] = {"brak", "taki jak ramka przy widoczności 100%", "własny kolor"};
const char* const kRzymskie[] = {"IX", "VIII", "VII", "VI", "V", "IV", "III", "II"};
// Index of "własny kolor" in kKrawedzie; only with it is the border colour panel shown.
constexpr int kBorderOwnColour = 2;

#define POLE(member) [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Kolory.member; }
// The scheme panels, fonts and text colours go by Tag (AfterLoad, AfterStore).
constexpr TControlRow kRows[] = {
    {"AdvComboBoxTypWypelnieniaKolorem", POLE(KoloryTyp), TKonwersja::Index, 1},
    {"RamkaFillTransparent", POLE(KoloryRamkaFillVisible), TKonwersja::Index},
    {"RamkaBorderStyle", POLE(KoloryRamkaBorderStyl), TKonwersja::Index},
    {"RamkaBorderColor", POLE(KoloryRamkaBorderColor), TKonwersja::Colour},
};
#undef POLE

// The tone panels that exist: the proband, the parents and the couples of generations 3 to 6.
bool ToneTagExists(int tag)
{
    // These are exactly the tags UtworzTonacje creates: 1 and 2 below the grid and the even
    // positions 4 .. 62 of generations 3 to 6, 32 panels in all.
    return tag == 1 || tag == 2 || (tag >= 4 && tag <= 62 && tag % 2 == 0);
}

int GenerationOf(int position)
{
    // Counts the bits of an ancestor position where 1 is the proband: 1 gives 1, 2 and 3 give 2, 5
    // gives 3, 32 .. 63 give 6, and 0 gives 0.
    int g = 0;
    for (int p = position; p > 0; p >>= 1)
        ++g;
    return g;
}

// The caption of a tone panel: the number (1 .. 16) of the generation-6 couple its colour comes from.
QString ToneCaption(int tag)
{
    // Shifting to generation 6 gives the leftmost couple under the panel. Example: tag 6
    // (generation 3) gives 6 << 3 = 48, so (48 − 32) / 2 + 1 = 9, the first of couples 9 .. 16 it
    // spans; tag 62 gives 16 and tag 4 gives 1.
    const int source = tag << (6 - GenerationOf(tag));
    return QString::number((source - 32) / 2 + 1);
}

// Entry j (1 .. 8, generation j + 1) of a side's generation colours sits at Tag base + 9 - j.
int GenerationTag(int base, int j)
{
    // Example: with base 100, j = 1 (generation II) gives 108 and j = 8 (generation IX) gives 101,
    // matching the grid of UtworzPokolenia, whose rows run from IX at base + 1 to II at base + 8.
    return base + 9 - j;
}

} // namespace

TUstawieniaKolory::TUstawieniaKolory(TFormUstawienia& form) : TUstawieniaPage(form, "AdvTabSheetKolory")
{
    AdvComboBoxTypWypelnieniaKolorem = Nazwij(NowaLista(this, Lista(kTypy)), "AdvComboBoxTypWypelnieniaKolorem");
    RamkaFillTransparent = Nazwij(NowaLista(this, ListaWidocznosci()), "RamkaFillTransparent");
    RamkaBorderStyle = Nazwij(NowaLista(this, Lista(kKrawedzie)), "RamkaBorderStyle");
    RamkaBorderColor = Nazwij(new TPanelKolor(this), "RamkaBorderColor");
    SetTag(RamkaBorderColor, kTextTag);
    AdvGlowButton9 = new QPushButton(QStringLiteral("Przywróć domyślne kolory"), this);

    AdvPageControlUstawieniaKolorow = new QTabWidget(this);
    // The tab order must match the fill-type combo's items, since its change handler shows tab i
    // for item i.
    AdvPageControlUstawieniaKolorow->addTab(UtworzPlec(), QStringLiteral("Ustawienia (według płci)"));
    AdvPageControlUstawieniaKolorow->addTab(UtworzTonacje(), QStringLiteral("Ustawienia (tonacje kolorystyczne)"));
    AdvPageControlUstawieniaKolorow->addTab(UtworzPokolenia(),
                                            QStringLiteral("Ustawienia (różne kolory dla pokoleń)"));
    // The combo lists three types, so it never selects this fourth tab.
    auto* brak = Nazwij(new QWidget(AdvPageControlUstawieniaKolorow), "AdvTabSheetTyp4");
    auto* brakLayout = new QVBoxLayout(brak);
    brakLayout->addWidget(UtworzNapisy(brak, 4, false));
    brakLayout->addStretch();
    AdvPageControlUstawieniaKolorow->addTab(brak, QStringLiteral("Brak"));

    auto* border = new QWidget(this);
    auto* borderRow = new QHBoxLayout(border);
    borderRow->setContentsMargins(0, 0, 0, 0);
    borderRow->addWidget(RamkaBorderStyle);
    borderRow->addWidget(RamkaBorderColor);
    borderRow->addStretch();

    auto* formLayout = new QFormLayout;
    formLayout->addRow(QStringLiteral("Sposób wypełnienia kolorem"), AdvComboBoxTypWypelnieniaKolorem);
    formLayout->addRow(QStringLiteral("Widoczność ramek"), RamkaFillTransparent);
    formLayout->addRow(QStringLiteral("Krawędź ramek"), border);
    auto* top = new QHBoxLayout;
    top->addLayout(formLayout, 1);
    top->addWidget(AdvGlowButton9, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(AdvPageControlUstawieniaKolorow, 1);

    connect(AdvComboBoxTypWypelnieniaKolorem, &QComboBox::currentIndexChanged, this,
            &TUstawieniaKolory::AdvComboBoxTypWypelnieniaKoloremChange);
    connect(RamkaBorderStyle, &QComboBox::currentIndexChanged, this, &TUstawieniaKolory::RamkaBorderStyleChange);
    connect(AdvGlowButton9, &QPushButton::clicked, this, &TUstawieniaKolory::AdvGlowButton9Click);
    PolaczPaneleKolorow(this);
    IndexControls();
}

std::span<const TControlRow> TUstawieniaKolory::Rows() const
{
    return kRows;
}

TPanelKolor* TUstawieniaKolory::NowyPanel(QWidget* parent, int tag)
{
    auto* panel = new TPanelKolor(parent);
    // Fixed size; UtworzTonacje loosens the width of its panels afterwards.
    panel->setFixedSize(kPanelWidthPx, kPanelHeightPx);
    SetTag(panel, tag);
    return panel;
}

QWidget* TUstawieniaKolory::UtworzNapisy(QWidget* parent, int grupa, bool outline)
{
    auto* group = new QGroupBox(QStringLiteral("Ustawienia napisów"), parent);
    group->setObjectName(QStringLiteral("AdvGroupBoxNapisy%1").arg(grupa));
    // grupa runs from 1 to 4, one slot per scheme text group, and PanelNapisow looks in the same
    // slot.
    m_grupyNapisow[grupa - 1] = group;
    const char* const fonts[] = {"AdvComboBoxCzcionkaPlec", "AdvComboBoxCzcionkaTonacje",
                                 "AdvComboBoxCzcionkaRozneKolory", "AdvComboBoxCzcionkaRozneBrak"};
    m_czcionki[grupa - 1] = Nazwij(new TListaCzcionek(group), fonts[grupa - 1]);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("Czcionka"), group));
    row->addWidget(m_czcionki[grupa - 1]);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Kolor"), group));
    row->addWidget(NowyPanel(group, kTextTag));
    // Only groups 1 to 3 get an outline panel; "Brak" has a font and a text colour only.
    if (outline) {
        row->addSpacing(12);
        row->addWidget(new QLabel(QStringLiteral("Obrys"), group));
        row->addWidget(NowyPanel(group, kOutlineTag));
    }
    row->addStretch();
    return group;
}

QWidget* TUstawieniaKolory::UtworzPlec()
{
    auto* page = Nazwij(new QWidget(this), "AdvTabSheetTyp1");
    m_schematy[0] = page;
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Mężczyźni"), page), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Kobiety"), page), 0, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Przodkowie ze strony ojca"), page), 1, 0);
    // Tags 2 and 3 are the men and women of the father's side, 4 and 5 those of the mother's, and
    // 1 the proband; PokazKolory and ZapiszKolory use the same numbers.
    grid->addWidget(NowyPanel(page, 2), 1, 1);
    grid->addWidget(NowyPanel(page, 3), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Przodkowie ze strony matki"), page), 2, 0);
    grid->addWidget(NowyPanel(page, 4), 2, 1);
    grid->addWidget(NowyPanel(page, 5), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Probant"), page), 3, 0);
    grid->addWidget(NowyPanel(page, 1), 3, 1);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(UtworzNapisy(page, 1, true));
    layout->addStretch();
    return page;
}

QWidget* TUstawieniaKolory::UtworzTonacje()
{
    auto* page = Nazwij(new QWidget(this), "AdvTabSheetTyp2");
    m_schematy[1] = page;
    // Outer generations on top, as in the fan: each couple's panel spans the generation-6 couples above it.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    for (int g = 6; g >= 3; --g) {
        // For generation g the positions run from first = 2^(g − 1) to 2·first − 1, and each even
        // position is one couple's panel spanning span = 2^(6 − g) columns.
        const int first = 1 << (g - 1);
        const int span = 1 << (6 - g);
        const int row = 6 - g;
        // kRzymskie starts at IX, so 9 − g picks the numeral: g = 6 gives "VI" and g = 3 gives
        // "III".
        grid->addWidget(new QLabel(QString::fromLatin1(kRzymskie[9 - g]), page), row, 0);
        for (int p = first; p < 2 * first; p += 2) {
            TPanelKolor* panel = NowyPanel(page, p);
            panel->SetCaption(ToneCaption(p));
            panel->setMinimumWidth(kTonePanelWidthPx);
            // Lifts the maximum set by NowyPanel's fixed size so the panel can fill its span; the
            // height stays fixed.
            panel->setMaximumWidth(QWIDGETSIZE_MAX);
            panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // Example: g = 4 has first 8 and span 4, so positions 8, 10, 12 and 14 sit at columns
            // 1, 5, 9 and 13, four columns each, covering the same 16 columns as generation 6.
            grid->addWidget(panel, row, 1 + (p - first) / 2 * span, 1, span);
        }
    }
    auto* inner = new QFormLayout;
    // Tags 2 and 1 are tone tags too, placed below the fan rather than in it.
    inner->addRow(QStringLiteral("Rodzice probanta"), NowyPanel(page, 2));
    inner->addRow(QStringLiteral("Probant"), NowyPanel(page, 1));

    Button2 = new QPushButton(QStringLiteral("Generuj tonacje"), page);
    // The menu belongs to the page, and Button2Click pops it up under the button.
    PopupMenu1 = new QMenu(this);
    connect(PopupMenu1->addAction(QStringLiteral("na podstawie kolorów z pozycji 1 i 16")), &QAction::triggered,
            this, &TUstawieniaKolory::Gradient16);
    connect(PopupMenu1->addAction(QStringLiteral("na podstawie kolorów z pozycji 1 i 8 oraz 9 i 16")),
            &QAction::triggered, this, &TUstawieniaKolory::Gradient8);
    connect(PopupMenu1->addAction(QStringLiteral("na podstawie kolorów z pozycji 1 i 4, 5 i 8, 9 i 12 oraz 13 i 16")),
            &QAction::triggered, this, &TUstawieniaKolory::SpeedButton11Click);
    connect(Button2, &QPushButton::clicked, this, &TUstawieniaKolory::Button2Click);

    auto* lower = new QHBoxLayout;
    lower->addLayout(inner);
    lower->addStretch();
    lower->addWidget(Button2, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addLayout(lower);
    layout->addWidget(UtworzNapisy(page, 2, true));
    layout->addStretch();
    return page;
}

QWidget* TUstawieniaKolory::UtworzPokolenia()
{
    auto* page = Nazwij(new QWidget(this), "AdvTabSheetTyp3");
    m_schematy[2] = page;
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Przodkowie ze strony ojca"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Przodkowie ze strony matki"), page), 0, 2);
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(kRzymskie[i]), page), 1 + i, 0);
        // Row i carries tag base + 1 + i from generation IX downwards, the reverse of the
        // project's index j; GenerationTag converts between them.
        grid->addWidget(NowyPanel(page, kPaternalTag + 1 + i), 1 + i, 1);
        grid->addWidget(NowyPanel(page, kMaternalTag + 1 + i), 1 + i, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("I"), page), 9, 0);
    grid->addWidget(NowyPanel(page, kProbantTag), 9, 1, 1, 2, Qt::AlignHCenter);
    const QString generate = QStringLiteral("Generuj tonację na podstawie kolorów z pokolenia IX i II");
    auto* button7 = new QPushButton(generate, page);
    auto* button6 = new QPushButton(generate, page);
    // 1 picks the father's column in Button1Click and 2 the mother's.
    connect(button7, &QPushButton::clicked, this, [this] { Button1Click(1); });
    connect(button6, &QPushButton::clicked, this, [this] { Button1Click(2); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("Przodkowie ze strony ojca:"), page));
    buttons->addWidget(button7);
    buttons->addWidget(new QLabel(QStringLiteral("Przodkowie ze strony matki:"), page));
    buttons->addWidget(button6);
    buttons->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(grid);
    columns->addSpacing(24);
    columns->addLayout(buttons, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(columns);
    layout->addWidget(UtworzNapisy(page, 3, true));
    layout->addStretch();
    return page;
}

TPanelKolor* TUstawieniaKolory::Panel(int schemat, int tag) const
{
    // Scheme numbers outside 1 .. 3 give null rather than indexing past m_schematy.
    if (schemat < 1 || schemat > int(m_schematy.size()))
        return nullptr;
    return qobject_cast<TPanelKolor*>(ZnajdzKontrolke(m_schematy[schemat - 1], tag));
}

TPanelKolor* TUstawieniaKolory::PanelNapisow(int grupa, int tag) const
{
    // grupa is not range checked; the callers shown pass 1 to 4.
    return qobject_cast<TPanelKolor*>(ZnajdzKontrolke(m_grupyNapisow[grupa - 1], tag));
}

void TUstawieniaKolory::PokazKolory(int schemat, const TQ_Kolory& k)
{
    auto show = [this, schemat](int tag, TColor colour) {
        // Tags without a panel are skipped, which the tone loop needs, since the odd tags above 2
        // have none.
        if (TPanelKolor* panel = Panel(schemat, tag))
            panel->SetKolor(colour);
    };
    if (schemat == kPlec) {
        show(1, k.KoloryPlec_Probant);
        show(2, k.KoloryPlec_PrzodkowieOjca_M);
        show(3, k.KoloryPlec_PrzodkowieOjca_F);
        show(4, k.KoloryPlec_PrzodkowieMatki_M);
        show(5, k.KoloryPlec_PrzodkowieMatki_F);
    } else if (schemat == kTonacje) {
        // KoloryTonacje is indexed from 1, as the tags are.
        for (int t = 1; t <= TQ_Kolory::GetLiczbaTonacji(); ++t)
            show(t, k.KoloryTonacje[t]);
    } else if (schemat == kPokolenia) {
        for (int j = 1; j <= TQ_Kolory::GetLiczbaPokolen(); ++j) {
            show(GenerationTag(kPaternalTag, j), k.KoloryPokolenia_M[j]);
            show(GenerationTag(kMaternalTag, j), k.KoloryPokolenia_F[j]);
        }
        show(kProbantTag, k.KoloryPokolenia_Probant);
    }
    // The text groups are filled whatever scheme is passed, so AfterLoad fills them three times
    // with the same values.
    const QString fonts[] = {k.NapisyCzcionkaPlec, k.NapisyCzcionkaTonacje, k.NapisyCzcionkaKolory,
                             k.NapisyCzcionkaBrak};
    const TColor texts[] = {k.NapisyKolorPlec, k.NapisyKolorTonacje, k.NapisyKolorKolory, k.NapisyKolorBrak};
    const TColor outlines[] = {k.NapisyObrysKolorPlec, k.NapisyObrysKolorTonacje, k.NapisyObrysKolorKolory};
    for (int g = 0; g < 4; ++g) {
        UstawCzcionke(m_czcionki[g], fonts[g]);
        PanelNapisow(g + 1, kTextTag)->SetKolor(texts[g]);
        // Group 4 has no outline panel, so the null test also keeps outlines, which has three
        // entries, from being read at index 3.
        if (TPanelKolor* outline = PanelNapisow(g + 1, kOutlineTag))
            outline->SetKolor(outlines[g]);
    }
}

void TUstawieniaKolory::ZapiszKolory(TQ_Kolory& k) const
{
    // No null test here: every tag asked for must exist, which is why the tone loop checks
    // ToneTagExists first.
    auto colour = [this](int schemat, int tag) { return Panel(schemat, tag)->Kolor(); };
    k.KoloryPlec_Probant = colour(kPlec, 1);
    k.KoloryPlec_PrzodkowieOjca_M = colour(kPlec, 2);
    k.KoloryPlec_PrzodkowieOjca_F = colour(kPlec, 3);
    k.KoloryPlec_PrzodkowieMatki_M = colour(kPlec, 4);
    k.KoloryPlec_PrzodkowieMatki_F = colour(kPlec, 5);
    for (int t = 1; t <= TQ_Kolory::GetLiczbaTonacji(); ++t) {
        if (ToneTagExists(t))
            k.KoloryTonacje[t] = colour(kTonacje, t);
    }
    for (int j = 1; j <= TQ_Kolory::GetLiczbaPokolen(); ++j) {
        k.KoloryPokolenia_M[j] = colour(kPokolenia, GenerationTag(kPaternalTag, j));
        k.KoloryPokolenia_F[j] = colour(kPokolenia, GenerationTag(kMaternalTag, j));
    }
    k.KoloryPokolenia_Probant = colour(kPokolenia, kProbantTag);
    // The hidden page "Brak" is shown but never stored.
    k.NapisyCzcionkaPlec = m_czcionki[0]->currentText();
    k.NapisyCzcionkaTonacje = m_czcionki[1]->currentText();
    k.NapisyCzcionkaKolory = m_czcionki[2]->currentText();
    k.NapisyKolorPlec = PanelNapisow(1, kTextTag)->Kolor();
    k.NapisyKolorTonacje = PanelNapisow(2, kTextTag)->Kolor();
    k.NapisyKolorKolory = PanelNapisow(3, kTextTag)->Kolor();
    k.NapisyObrysKolorPlec = PanelNapisow(1, kOutlineTag)->Kolor();
    k.NapisyObrysKolorTonacje = PanelNapisow(2, kOutlineTag)->Kolor();
    k.NapisyObrysKolorKolory = PanelNapisow(3, kOutlineTag)->Kolor();
}

void TUstawieniaKolory::AfterLoad()
{
    for (int schemat = kPlec; schemat <= kPokolenia; ++schemat)
        PokazKolory(schemat, Form.Projekt->Kolory);
    // The handlers are called directly because setting a combo to the index it already has emits
    // no currentIndexChanged, and the tab and border colour visibility would otherwise keep the
    // state of an earlier showing.
    RamkaBorderStyleChange();
    AdvComboBoxTypWypelnieniaKoloremChange();
}

void TUstawieniaKolory::AfterStore()
{
    // Runs after StoreRows and writes the panels and fonts, which kRows does not cover, into the
    // project.
    ZapiszKolory(Form.Projekt->Kolory);
}

void TUstawieniaKolory::AdvComboBoxTypWypelnieniaKoloremChange()
{
    const int selected = AdvComboBoxTypWypelnieniaKolorem->currentIndex();
    for (int i = 0; i < AdvPageControlUstawieniaKolorow->count(); ++i)
        AdvPageControlUstawieniaKolorow->setTabVisible(i, i == selected);
    if (selected >= 0)
        AdvPageControlUstawieniaKolorow->setCurrentIndex(selected);
}

void TUstawieniaKolory::RamkaBorderStyleChange()
{
    RamkaBorderColor->setVisible(RamkaBorderStyle->currentIndex() == kBorderOwnColour);
}

void TUstawieniaKolory::Button1Click(int tag)
{
    // Any value but 1 picks the mother's side.
    const int base = tag == 1 ? kPaternalTag : kMaternalTag;
    std::array<TColor, 8> colours{};
    // colours[0] is generation IX and colours[7] generation II, in grid order, and the generated
    // colours go back to the same panels.
    for (int i = 0; i < 8; ++i)
        colours[i] = Panel(kPokolenia, base + 1 + i)->Kolor();
    GenerujGradientPokolen(colours);
    for (int i = 0; i < 8; ++i)
        Panel(kPokolenia, base + 1 + i)->SetKolor(colours[i]);
}

void TUstawieniaKolory::GenerujTonacje(int runs)
{
    // Index 0 and tags without a panel stay value-initialized and are not written back. The
    // leading :: below calls the free function, which this member of the same name would otherwise
    // hide.
    std::array<TColor, 64> tones{};
    for (int tag = 1; tag < int(tones.size()); ++tag) {
        if (TPanelKolor* panel = Panel(kTonacje, tag))
            tones[tag] = panel->Kolor();
    }
    ::GenerujTonacje(tones, runs);
    for (int tag = 1; tag < int(tones.size()); ++tag) {
        if (TPanelKolor* panel = Panel(kTonacje, tag))
            panel->SetKolor(tones[tag]);
    }
}

void TUstawieniaKolory::Button2Click()
{
    // The menu opens at the button's bottom-left corner, mapped to screen coordinates.
    PopupMenu1->popup(Button2->mapToGlobal(Button2->rect().bottomLeft()));
}

void TUstawieniaKolory::AdvGlowButton9Click()
{
    // Only the panels take the built-in colours: the project gets them with "OK" or "Zastosuj", so the
    // preview and the saved file never hold colours the user did not apply.
    PP_Settings empty;
    TQ_Kolory defaults;
    CzytajZapiszKolory(defaults, empty, true);
    // All three schemes and the text groups take the built-in set, while the combos of kRows keep
    // their current values.
    for (int schemat = kPlec; schemat <= kPokolenia; ++schemat)
        PokazKolory(schemat, defaults);
}
