/*
 * Builds the "Trivolet - ogólne" page and lets the base class's control table move its values
 * between the project and the controls. The constructor creates the controls in three groups,
 * names each after its member so the Control strings in kRows can find it, and only then calls
 * IndexControls. After the rows are loaded, AfterLoad repairs an unselected generation count and
 * brings the dependent controls into line with the loaded values. Before storing, Validate checks
 * the frame sizes. After storing, AfterStore clamps negative margins. The format menu fills both
 * frames, and the help button opens a web page.
 */
#include "ui/formustawienia_parametry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "project/tq_formatypapieru.h"
#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"
#include "ui/formustawienia.h"
#include "ui/tuidialogs.h"

// A captureless lambda, so it converts to the TModelAccess function pointer that a constexpr table
// can hold. It dereferences the project, so every row built with it needs a non-null project.
#define POLE(member) [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->member; }

namespace {

// The generation list holds the texts 5 to 9, so an item's index is the count minus
// kFirstGeneration, e.g. 7 generations sits at index 2.
constexpr int kFirstGeneration = 5;
constexpr int kLastGeneration = 9;
// The index of "8" in that list (5, 6, 7, 8 → 3). From this index on, the hide-dates option
// applies.
constexpr int kIndexOf8Generations = 3;
// Items of a NumberText row, which is matched by the value's text, so each entry must read exactly
// as the number is printed. The angle row falls back to its Arg when the value's text is not among
// them.
const char* const kAngles[] = {"180", "210", "240", "270", "300", "330", "360"};
// Index rows with Arg 0 store the item index itself, so the order of these texts fixes the stored
// numbers, e.g. "z prawej strony" is 2.
const char* const kNumeracja[] = {"bez numeracji", "z lewej strony", "z prawej strony", "z obu stron"};
const char* const kZakonczenie[] = {"wklęsłe", "wypukłe", "zaokrąglone"};
const char* const kUklad[] = {"Probant w centralnej pozycji", "Probant ukryty (trivolet dla małżonków)",
                              "Probant w obniżonej pozycji"};
// Each list asks for room for at least this many characters; longer items are cut while the list
// is closed.
constexpr int kListChars = 12;

// Frame limits in cm used by Validate. The messages repeat 20, 10 and 120 as literal text, so a
// changed limit needs its message changed too.
constexpr double kMinOuterCm = 20.0;
constexpr double kMinInnerCm = 10.0;
constexpr double kMaxOuterCm = 120.0;

// Read in this order on load and written in this order on store. Each Control string must equal an
// object name given in NazwijKontrolki or passed to GrupaBokow, or the row has no control to use.
constexpr TControlRow kRows[] = {
    // The generation count goes first: the project stores it before anything else.
    {"AdvComboBoxLiczbaPokolen", POLE(Parametry.PokoleniaNum), TKonwersja::NumberText, 0},
    {"AdvComboBoxKat", POLE(Parametry.ZakresKata), TKonwersja::NumberText, 240},
    {"AdvEditOdstepPokolenia", POLE(Parametry.PokoleniaOdstep), TKonwersja::Decimal},
    {"AdvEditKatPomiedzyWycinki", POLE(Parametry.KatOdstep), TKonwersja::Decimal},
    {"AdvEditNapisZeStronyOjca", POLE(Parametry.NapisPrzodkowieOjca), TKonwersja::Text},
    {"AdvEditNapisZeStronyMatki", POLE(Parametry.NapisPrzodkowieMatki), TKonwersja::Text},
    {"NapisCzcionka", POLE(Parametry.Napis_FontName), TKonwersja::Font},
    {"NapisRozmiar", POLE(Parametry.Napis_FontSize), TKonwersja::Integer},
    {"NapisBold", POLE(Parametry.Napis_Bold), TKonwersja::Checked},
    {"NapisItalic", POLE(Parametry.Napis_Italic), TKonwersja::Checked},
    {"NapisObrys", POLE(Parametry.Napis_KolorObrys), TKonwersja::Colour},
    {"NapisWypelnienie", POLE(Parametry.Napis_KolorWypelnienie), TKonwersja::Colour},
    {"AdvComboBoxPokolenia", POLE(Parametry.NumeracjaPokolen), TKonwersja::Index},
    {"AdvOfficeCheckBoxObwodkaPokaz", POLE(Parametry.ObwodkaWypenienie), TKonwersja::Checked01},
    {"AdvOfficeCheckBoxObwodkaObrys", POLE(Parametry.ObwodkaObrys), TKonwersja::Checked01},
    {"AdvComboBoxTrivoletTloWidocznosc", POLE(Parametry.ObwodkaWidocznosc), TKonwersja::Index},
    {"PanelObwodkaWypelnienie", POLE(Parametry.ObwodkaWypelnienie), TKonwersja::Colour},
    {"PanelObwodkaLinia", POLE(Parametry.ObwodkaLinia), TKonwersja::Colour},
    {"AdvComboBoxTrivoletZakonczenie", POLE(Parametry.ZakonczenieTrivoleta), TKonwersja::Index},
    {"AdvOfficeCheckBoxUkryjDaty", POLE(Parametry.UkryjDaty), TKonwersja::Checked},
    {"AdvOfficeCheckBoxUkryjPusteRamki", POLE(Parametry.HideEmptyFrames), TKonwersja::Checked},
    {"AdvComboBoxTQType", POLE(Parametry.ViewType), TKonwersja::Index},
    {"KartkaWidth", POLE(Parametry.KartkaWidth), TKonwersja::Decimal},
    {"KartkaHeight", POLE(Parametry.KartkaHeight), TKonwersja::Decimal},
    {"KartkaInnerWidth", POLE(Parametry.KartkaInnerWidth), TKonwersja::Decimal},
    {"KartkaInnerHeight", POLE(Parametry.KartkaInnerHeight), TKonwersja::Decimal},
    // Negative margins are stored as 0 after the rows (AfterStore).
    {"AdvEditMarginLeft", POLE(Parametry.MarginLeft), TKonwersja::Decimal},
    {"AdvEditMarginRight", POLE(Parametry.MarginRight), TKonwersja::Decimal},
    {"AdvEditMarginTop", POLE(Parametry.MarginTop), TKonwersja::Decimal},
    {"AdvEditMarginBottom", POLE(Parametry.MarginBottom), TKonwersja::Decimal},
};

} // namespace

// Gives every member control the object name its table row expects. It must run after all three
// groups have built their controls and before IndexControls builds the name map. The margin fields
// are named through GrupaBokow instead.
void TUstawieniaParametry::NazwijKontrolki()
{
// The #control stringizes the argument, so NAZWIJ(KartkaWidth) becomes Nazwij(KartkaWidth,
// "KartkaWidth"), and the name can never drift from the member.
#define NAZWIJ(control) Nazwij(control, #control)
    NAZWIJ(AdvComboBoxKat);
    NAZWIJ(AdvComboBoxLiczbaPokolen);
    NAZWIJ(AdvEditOdstepPokolenia);
    NAZWIJ(AdvEditKatPomiedzyWycinki);
    NAZWIJ(AdvComboBoxTQType);
    NAZWIJ(AdvEditNapisZeStronyOjca);
    NAZWIJ(AdvEditNapisZeStronyMatki);
    NAZWIJ(NapisCzcionka);
    NAZWIJ(NapisRozmiar);
    NAZWIJ(NapisBold);
    NAZWIJ(NapisItalic);
    NAZWIJ(NapisObrys);
    NAZWIJ(NapisWypelnienie);
    NAZWIJ(AdvComboBoxPokolenia);
    NAZWIJ(AdvOfficeCheckBoxObwodkaPokaz);
    NAZWIJ(AdvOfficeCheckBoxObwodkaObrys);
    NAZWIJ(AdvComboBoxTrivoletTloWidocznosc);
    NAZWIJ(PanelObwodkaWypelnienie);
    NAZWIJ(PanelObwodkaLinia);
    NAZWIJ(AdvComboBoxTrivoletZakonczenie);
    NAZWIJ(AdvOfficeCheckBoxUkryjDaty);
    NAZWIJ(AdvOfficeCheckBoxUkryjPusteRamki);
    NAZWIJ(KartkaWidth);
    NAZWIJ(KartkaHeight);
    NAZWIJ(KartkaInnerWidth);
    NAZWIJ(KartkaInnerHeight);
    NAZWIJ(SpeedButtonWstawRozmiarStrony);
    NAZWIJ(SpeedButton3);
#undef NAZWIJ
}

// Joins the scheme, the global web server host and a fixed help path into one address.
QString PomocWymiarowaniaUrl()
{
    return QStringLiteral("https://") + gWebServerHost + QStringLiteral("/pomoc-techniczna/pomoc-veltrana/");
}

// The name passed to the base is the page's own object name. The steps below must end with naming,
// colour panels and indexing, in that order.
TUstawieniaParametry::TUstawieniaParametry(TFormUstawienia& form) : TUstawieniaPage(form, "AdvTabSheetParametry")
{
    AdvComboBoxKat = NowaLista(this, Lista(kAngles));
    QStringList generations;
    // Fills the items "5" to "9", matching kFirstGeneration..kLastGeneration and the index
    // arithmetic in AfterLoad.
    for (int g = kFirstGeneration; g <= kLastGeneration; ++g)
        generations << QString::number(g);
    AdvComboBoxLiczbaPokolen = NowaLista(this, generations);
    AdvEditOdstepPokolenia = new TPoleLiczby(this);
    AdvEditKatPomiedzyWycinki = new TPoleLiczby(this);
    AdvComboBoxTQType = NowaLista(this, Lista(kUklad));

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Kąt"), AdvComboBoxKat);
    top->addRow(QStringLiteral("Liczba pokoleń"), AdvComboBoxLiczbaPokolen);
    top->addRow(QStringLiteral("Odstęp pomiędzy pokoleniami [mm]"), AdvEditOdstepPokolenia);
    top->addRow(QStringLiteral("Kąt pomiędzy wycinkami [°]"), AdvEditKatPomiedzyWycinki);
    top->addRow(QStringLiteral("Układ"), AdvComboBoxTQType);

    // Enabled only at 8 or 9 generations, through AdvComboBoxLiczbaPokolenChange.
    AdvOfficeCheckBoxUkryjDaty =
        new QCheckBox(QStringLiteral("Ukryj linię z datami w 8. i 9. pokoleniu, gdy nie podano dat"), this);
    AdvOfficeCheckBoxUkryjPusteRamki = new QCheckBox(QStringLiteral("Ukryj niewypełnione ramki"), this);

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(UtworzOpis());
    left->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(UtworzTlo());
    right->addWidget(UtworzWymiary());
    right->addWidget(AdvOfficeCheckBoxUkryjDaty);
    right->addWidget(AdvOfficeCheckBoxUkryjPusteRamki);
    right->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // Both check boxes drive the same handler, which sets the visibility of all three dependent
    // widgets at once, so either toggle leaves them consistent.
    connect(AdvOfficeCheckBoxObwodkaPokaz, &QCheckBox::toggled, this,
            &TUstawieniaParametry::AdvOfficeCheckBoxObwodkaPokazClick);
    connect(AdvOfficeCheckBoxObwodkaObrys, &QCheckBox::toggled, this,
            &TUstawieniaParametry::AdvOfficeCheckBoxObwodkaPokazClick);
    connect(AdvComboBoxLiczbaPokolen, &QComboBox::currentIndexChanged, this,
            &TUstawieniaParametry::AdvComboBoxLiczbaPokolenChange);
    // The layout list shares the generation handler, which reads only the generation count, so a
    // change here just re-evaluates the same rule.
    connect(AdvComboBoxTQType, &QComboBox::currentIndexChanged, this,
            &TUstawieniaParametry::AdvComboBoxLiczbaPokolenChange);
    // The lists give up width before the labels do; their texts show whole when opened.
    for (QComboBox* list : findChildren<QComboBox*>()) {
        // findChildren searches recursively, so this reaches the lists inside the group boxes made
        // above as well. The AdjustToContents for AdvComboBoxTQType must come after this loop, or
        // the loop would overwrite it.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(kListChars);
    }
    // The layouts are sentences: the window is made wide enough to show each whole.
    AdvComboBoxTQType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    NazwijKontrolki();
    PolaczPaneleKolorow(this);
    // Last, so the name map includes every control named just above.
    IndexControls();
}

// Builds the caption group: the two texts, the font with its size, bold and italic toggles, the
// outline and fill colours, and the generation numbering list. It also assigns the members that
// kRows and NazwijKontrolki refer to.
QWidget* TUstawieniaParametry::UtworzOpis()
{
    auto* group = new QGroupBox(QStringLiteral(" Opis trivoleta "), this);
    AdvEditNapisZeStronyOjca = new QLineEdit(group);
    AdvEditNapisZeStronyMatki = new QLineEdit(group);
    NapisCzcionka = new TListaCzcionek(group);
    NapisRozmiar = new TPoleRozmiaru(group);
    NapisBold = Przelacznik(group, QStringLiteral("B"), QStringLiteral("Pogrubienie"));
    NapisItalic = Przelacznik(group, QStringLiteral("I"), QStringLiteral("Kursywa"));
    NapisObrys = new TPanelKolor(group);
    NapisWypelnienie = new TPanelKolor(group);
    AdvComboBoxPokolenia = NowaLista(group, Lista(kNumeracja));

    auto* size = new QHBoxLayout;
    size->addWidget(NapisRozmiar);
    size->addWidget(NapisBold);
    size->addWidget(NapisItalic);
    size->addStretch();
    auto* colours = new QHBoxLayout;
    colours->addWidget(new QLabel(QStringLiteral("Obrys"), group));
    colours->addWidget(NapisObrys);
    colours->addSpacing(12);
    colours->addWidget(new QLabel(QStringLiteral("Wypełnienie"), group));
    colours->addWidget(NapisWypelnienie);
    colours->addStretch();

    auto* formLayout = new QFormLayout(group);
    formLayout->addRow(QStringLiteral("Napis [po mieczu]"), AdvEditNapisZeStronyOjca);
    formLayout->addRow(QStringLiteral("Napis [po kądzieli]"), AdvEditNapisZeStronyMatki);
    formLayout->addRow(QStringLiteral("Czcionka"), NapisCzcionka);
    formLayout->addRow(QStringLiteral("Rozmiar"), size);
    formLayout->addRow(colours);
    formLayout->addRow(QStringLiteral("Pokaż numerację pokoleń"), AdvComboBoxPokolenia);
    return group;
}

// Builds the background band and the finish group inside one margin-free widget, so the right
// column treats them as a single item.
QWidget* TUstawieniaParametry::UtworzTlo()
{
    auto* box = new QWidget(this);
    auto* band = new QGroupBox(QStringLiteral(" Tło trivoleta "), box);
    AdvOfficeCheckBoxObwodkaPokaz = new QCheckBox(QStringLiteral("Wypełnienie"), band);
    AdvOfficeCheckBoxObwodkaObrys = new QCheckBox(QStringLiteral("Obrys"), band);
    PanelObwodkaWypelnienie = new TPanelKolor(band);
    PanelObwodkaLinia = new TPanelKolor(band);
    AdvComboBoxTrivoletTloWidocznosc = NowaLista(band, ListaWidocznosci());
    // The label and the visibility list share one widget, so hiding m_wierszWidocznosci hides both
    // together when fill is unchecked.
    auto* visibility = new QWidget(band);
    auto* visibilityRow = new QHBoxLayout(visibility);
    visibilityRow->setContentsMargins(0, 0, 0, 0);
    visibilityRow->addWidget(new QLabel(QStringLiteral("Widoczność"), visibility));
    visibilityRow->addWidget(AdvComboBoxTrivoletTloWidocznosc);
    auto* grid = new QGridLayout(band);
    grid->addWidget(AdvOfficeCheckBoxObwodkaPokaz, 0, 0);
    grid->addWidget(PanelObwodkaWypelnienie, 0, 1);
    grid->addWidget(visibility, 0, 2);
    grid->addWidget(AdvOfficeCheckBoxObwodkaObrys, 1, 0);
    grid->addWidget(PanelObwodkaLinia, 1, 1);
    // The stretch on the empty fourth column keeps the checks and panels packed to the left.
    grid->setColumnStretch(3, 1);
    m_wierszWidocznosci = visibility;

    auto* finish = new QGroupBox(QStringLiteral("  Wykończenie graficzne trivoleta   "), box);
    AdvComboBoxTrivoletZakonczenie = NowaLista(finish, Lista(kZakonczenie));
    auto* finishForm = new QFormLayout(finish);
    finishForm->addRow(QStringLiteral("Rodzaj"), AdvComboBoxTrivoletZakonczenie);

    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(band);
    layout->addWidget(finish);
    return box;
}

// Builds the print frame group: the outer and inner frames, the format and help buttons, and the
// four margin fields.
QWidget* TUstawieniaParametry::UtworzWymiary()
{
    auto* group = new QGroupBox(QStringLiteral("Wymiary wydruku i położenie trivoleta [cm]"), this);
    // Takes the member pointers by reference, so each call assigns the fields it creates straight
    // into KartkaWidth, KartkaHeight, and so on.
    auto frame = [group](const QString& caption, TPoleLiczby*& width, TPoleLiczby*& height) {
        auto* box = new QGroupBox(caption, group);
        width = new TPoleLiczby(box);
        height = new TPoleLiczby(box);
        auto* formLayout = new QFormLayout(box);
        formLayout->addRow(QStringLiteral("Szerokość"), width);
        formLayout->addRow(QStringLiteral("Wysokość"), height);
        return box;
    };
    QWidget* outer = frame(QStringLiteral(" Ramka zewnętrzna "), KartkaWidth, KartkaHeight);
    QWidget* inner = frame(QStringLiteral(" Ramka wewnętrzna"), KartkaInnerWidth, KartkaInnerHeight);

    SpeedButtonWstawRozmiarStrony = new QToolButton(group);
    SpeedButtonWstawRozmiarStrony->setText(QStringLiteral("Format..."));
    SpeedButtonWstawRozmiarStrony->setToolTip(QStringLiteral("Wstaw predefiniowany format ramki"));
    SpeedButton3 = new QToolButton(group);
    SpeedButton3->setText(QStringLiteral("?"));
    SpeedButton3->setToolTip(QStringLiteral("Pomoc dotycząca wymiarowania"));
    PopupMenuWstawRozmiarStrony = new QMenu(this);
    // A "-" caption becomes a separator. An entry whose Visible flag is false is still added but
    // hidden.
    for (const TFormatPapieru& format : kFormatyPapieru) {
        const QString caption = QString::fromUtf8(format.Caption);
        QAction* item = caption == QLatin1String("-") ? PopupMenuWstawRozmiarStrony->addSeparator()
                                                      : PopupMenuWstawRozmiarStrony->addAction(caption);
        item->setVisible(format.Visible);
        if (!item->isSeparator())
            connect(item, &QAction::triggered, this, [this, caption] { WstawCustomFormat(caption); });
    }
    connect(SpeedButtonWstawRozmiarStrony, &QToolButton::clicked, this,
            &TUstawieniaParametry::SpeedButtonWstawRozmiarStronyClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &TUstawieniaParametry::SpeedButton3Click);

    // The margin fields get their object names here, since NazwijKontrolki does not list them.
    QGroupBox* margins =
        GrupaBokow(group, QStringLiteral("  Minimalne przesunięcie trivoleta względem ramki wewnętrznej [cm] "),
                   {{"Z lewej", "AdvEditMarginLeft", &AdvEditMarginLeft},
                    {"Z prawej", "AdvEditMarginRight", &AdvEditMarginRight},
                    {"Od góry", "AdvEditMarginTop", &AdvEditMarginTop},
                    {"Od dołu", "AdvEditMarginBottom", &AdvEditMarginBottom}});

    auto* frames = new QHBoxLayout;
    frames->addWidget(outer);
    frames->addWidget(inner);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(SpeedButtonWstawRozmiarStrony);
    buttons->addWidget(SpeedButton3);
    buttons->addStretch();
    frames->addLayout(buttons);
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(frames);
    layout->addWidget(margins);
    return group;
}

// The whole kRows table, in its written order.
std::span<const TControlRow> TUstawieniaParametry::Rows() const
{
    return kRows;
}

// Runs after the rows were loaded. Calling both handlers by hand is needed because the signals
// fire only on change, and a loaded value equal to the control's previous state would leave the
// dependent widgets out of step.
void TUstawieniaParametry::AfterLoad()
{
    // A count outside the list shows its nearest item, which is then what the project keeps: an unselected
    // list would have no number to store.
    if (AdvComboBoxLiczbaPokolen->currentIndex() < 0 && Form.Projekt) {
        // For example, a stored count of 12 is clamped to 9 and selects index 4; a count of 3
        // becomes 5 and selects index 0.
        const int n = std::clamp(Form.Projekt->Parametry.PokoleniaNum, kFirstGeneration, kLastGeneration);
        AdvComboBoxLiczbaPokolen->setCurrentIndex(n - kFirstGeneration);
    }
    AdvOfficeCheckBoxObwodkaPokazClick();
    AdvComboBoxLiczbaPokolenChange();
}

// Each check reads the values as they stand before any correction. Only the first failing check
// acts: it shows its message, puts a corrected value into its field and returns false. The order
// below sets which message wins, e.g. outer width 150 with inner width 200 reports the 120 cm
// limit first.
bool TUstawieniaParametry::Validate()
{
    struct Check {
        TPoleLiczby* Field;
        std::function<bool(double ow, double oh, double iw, double ih)> Fails;
        const char* Message;
        std::function<double(double ow, double oh)> Corrected;
    };
    // Corrected gets only the outer sizes. An inner frame larger than the outer one is cut to it,
    // e.g. inner width 50 with outer 40 becomes 40.
    const Check checks[] = {
        {KartkaWidth, [](double ow, double, double, double) { return ow < kMinOuterCm; },
         "Szerokość ramki zewnętrznej nie może być mniejsza niż 20 cm!", [](double, double) { return kMinOuterCm; }},
        {KartkaHeight, [](double, double oh, double, double) { return oh < kMinOuterCm; },
         "Wysokość ramki zewnętrznej nie może być mniejsza niż 20 cm!", [](double, double) { return kMinOuterCm; }},
        {KartkaInnerWidth, [](double, double, double iw, double) { return iw < kMinInnerCm; },
         "Szerokość ramki wewnętrznej nie może być mniejsza niż 10 cm!", [](double, double) { return kMinInnerCm; }},
        {KartkaInnerHeight, [](double, double, double, double ih) { return ih < kMinInnerCm; },
         "Wysokość ramki wewnętrznej nie może być mniejsza niż 10 cm!", [](double, double) { return kMinInnerCm; }},
        {KartkaWidth, [](double ow, double, double, double) { return ow > kMaxOuterCm; },
         "Szerokość ramki zewnętrznej nie może być większa niż 120 cm!", [](double, double) { return kMaxOuterCm; }},
        {KartkaHeight, [](double, double oh, double, double) { return oh > kMaxOuterCm; },
         "Wysokość ramki zewnętrznej nie może być większa niż 120 cm!", [](double, double) { return kMaxOuterCm; }},
        {KartkaInnerWidth, [](double ow, double, double iw, double) { return iw > ow; },
         "Szerokość ramki wewnętrznej nie może być większa niż szerokość ramki zewnętrznej!",
         [](double ow, double) { return ow; }},
        {KartkaInnerHeight, [](double, double oh, double, double ih) { return ih > oh; },
         "Wysokość ramki wewnętrznej nie może być większa niż wysokość ramki zewnętrznej!",
         [](double, double oh) { return oh; }},
    };
    // A field without a number counts as 0, so that it fails its lower bound rather than passing unseen.
    const double ow = KartkaWidth->Wartosc(0), oh = KartkaHeight->Wartosc(0);
    const double iw = KartkaInnerWidth->Wartosc(0), ih = KartkaInnerHeight->Wartosc(0);
    // Stops at the first failure, so the user sees one message per attempt and later problems
    // appear on the next store.
    for (const Check& check : checks) {
        if (check.Fails(ow, oh, iw, ih)) {
            UiDialogs().Message(QString::fromUtf8(check.Message));
            check.Field->UstawWartosc(check.Corrected(ow, oh));
            return false;
        }
    }
    return true;
}

// Runs after the rows were stored, so the members already hold the fields' values. It needs
// Form.Projekt to be non-null.
void TUstawieniaParametry::AfterStore()
{
    TQ_Parametry& p = Form.Projekt->Parametry;
    const std::pair<TPoleLiczby*, double*> margins[] = {{AdvEditMarginLeft, &p.MarginLeft},
                                                        {AdvEditMarginRight, &p.MarginRight},
                                                        {AdvEditMarginTop, &p.MarginTop},
                                                        {AdvEditMarginBottom, &p.MarginBottom}};
    for (const auto& [field, member] : margins) {
        *member = std::max(0.0, *member);
        field->UstawWartosc(*member);
    }
}

// Fill shows its colour panel and the visibility row; the outline shows only its line colour
// panel.
void TUstawieniaParametry::AdvOfficeCheckBoxObwodkaPokazClick()
{
    const bool fill = AdvOfficeCheckBoxObwodkaPokaz->isChecked();
    PanelObwodkaWypelnienie->setVisible(fill);
    m_wierszWidocznosci->setVisible(fill);
    PanelObwodkaLinia->setVisible(AdvOfficeCheckBoxObwodkaObrys->isChecked());
}

void TUstawieniaParametry::AdvComboBoxLiczbaPokolenChange()
{
    // Index 3 or 4 means 8 or 9 generations. An unselected list (-1) leaves the option disabled.
    AdvOfficeCheckBoxUkryjDaty->setEnabled(AdvComboBoxLiczbaPokolen->currentIndex() >= kIndexOf8Generations);
}

void TUstawieniaParametry::SpeedButtonWstawRozmiarStronyClick()
{
    // Opens the format menu just below the button's bottom-left corner, mapped to screen
    // coordinates as popup requires.
    PopupMenuWstawRozmiarStrony->popup(
        SpeedButtonWstawRozmiarStrony->mapToGlobal(SpeedButtonWstawRozmiarStrony->rect().bottomLeft()));
}

void TUstawieniaParametry::WstawCustomFormat(const QString& caption)
{
    // Both start at 0, so whatever RozmiarFormatu leaves unset is written as 0.
    double width = 0, height = 0;
    RozmiarFormatu(caption, width, height);
    // The inner frame is set equal to the outer one, which passes the inner-not-larger checks in
    // Validate.
    KartkaWidth->UstawWartosc(width);
    KartkaHeight->UstawWartosc(height);
    KartkaInnerWidth->UstawWartosc(width);
    KartkaInnerHeight->UstawWartosc(height);
}

void TUstawieniaParametry::SpeedButton3Click()
{
    // Opens the address from PomocWymiarowaniaUrl.
    OpenWebPage(QUrl(PomocWymiarowaniaUrl()));
}
