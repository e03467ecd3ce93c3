/*
 * Builds the general page of the settings window and moves its values to and from a
 * TQ_TrivoletProjekt. The constructor calls three group builders, wires the visibility and enable
 * handlers, and last fills m_tabela with one load/store pair per control, so Wczytaj and Zapisz
 * only run that table over the project. Wczytaj then reruns the two handlers so the shown panels
 * match the loaded values. SprawdzWymiary stays apart from Zapisz: it corrects one frame field per
 * call and returns false until every size check passes, while the popup of paper formats writes
 * both frames at once.
 */
#include "ui/formustawienia_ogolne.h"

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
#include "ui/tuidialogs.h"

// Makes an accessor lambda that returns a reference to the named project member, so the table can
// both read and assign it; the margin rows below keep it as a TPoleProjektu<double>.
#define POLE(member) [](TQ_TrivoletProjekt& p) -> auto& { return p.member; }

namespace {

// The generation list holds the numbers 5 to 9 in order, so a count n sits at index n - 5.
constexpr int kFirstGeneration = 5;
constexpr int kLastGeneration = 9;
// Index 3 of that list is "8": the date-hiding box is enabled for 8 and 9 generations only.
constexpr int kIndexOf8Generations = 3;
// Selected when the project's angle is not one of kAngles, e.g. a stored 250 loads as 240.
const char* const kDefaultAngle = "240";
const char* const kAngles[] = {"180", "210", "240", "270", "300", "330", "360"};
const char* const kNumeracja[] = {"bez numeracji", "z lewej strony", "z prawej strony", "z obu stron"};
const char* const kZakonczenie[] = {"wklęsłe", "wypukłe", "zaokrąglone"};
const char* const kUklad[] = {"Probant w centralnej pozycji", "Probant ukryty (trivolet dla małżonków)",
                              "Probant w obniżonej pozycji"};
constexpr int kSizeSpinMax = 999;

// Frame limits in centimetres for SprawdzWymiary; its messages repeat these numbers in their own
// text, so a change here needs the messages changed as well.
constexpr double kMinOuterCm = 20.0;
constexpr double kMinInnerCm = 10.0;
constexpr double kMaxOuterCm = 120.0;

// Creates a checkable tool button with a short text and a tooltip, used for the bold and italic
// toggles whose checked state the table stores.
QToolButton* Przelacznik(QWidget* parent, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(true);
    return button;
}

} // namespace

// Built anew on each call from gWebServerHost, so it follows that value as it stands at the time
// of the call.
QString PomocWymiarowaniaUrl()
{
    return QStringLiteral("https://") + gWebServerHost + QStringLiteral("/pomoc-techniczna/pomoc-veltrana/");
}

// Every widget is created here and in the three builders before any connect, because the connects
// and UtworzTabele take the widget pointers as they are at that moment.
TStronaOgolne::TStronaOgolne(QWidget* parent) : QWidget(parent)
{
    AdvComboBoxKat = NowaLista(this, Lista(kAngles));
    QStringList generations;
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

    AdvOfficeCheckBoxUkryjDaty =
        new QCheckBox(QStringLiteral("Ukryj linię z datami na 8 i 9 pokoleniu, gdy nie podano dat"), this);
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

    // Both boxes go to one handler, which sets the visibility of both colour panels from both
    // boxes at once.
    connect(AdvOfficeCheckBoxObwodkaPokaz, &QCheckBox::toggled, this,
            &TStronaOgolne::AdvOfficeCheckBoxObwodkaPokazClick);
    connect(AdvOfficeCheckBoxObwodkaObrys, &QCheckBox::toggled, this,
            &TStronaOgolne::AdvOfficeCheckBoxObwodkaPokazClick);
    connect(AdvComboBoxLiczbaPokolen, &QComboBox::currentIndexChanged, this,
            &TStronaOgolne::AdvComboBoxLiczbaPokolenChange);
    // A change of layout reruns the same handler, which itself reads only the generation list.
    connect(AdvComboBoxTQType, &QComboBox::currentIndexChanged, this,
            &TStronaOgolne::AdvComboBoxLiczbaPokolenChange);
    // Has to stay last: the table rows take the widget pointers by value, so every field must
    // already exist.
    UtworzTabele();
}

QWidget* TStronaOgolne::UtworzOpis()
{
    auto* group = new QGroupBox(QStringLiteral(" Opis trivoleta "), this);
    AdvEditNapisZeStronyOjca = new QLineEdit(group);
    AdvEditNapisZeStronyMatki = new QLineEdit(group);
    NapisCzcionka = new TListaCzcionek(group);
    NapisRozmiar = new QSpinBox(group);
    NapisRozmiar->setRange(0, kSizeSpinMax);
    NapisBold = Przelacznik(group, QStringLiteral("B"), QStringLiteral("Pogrubienie"));
    NapisItalic = Przelacznik(group, QStringLiteral("I"), QStringLiteral("Kursywa"));
    NapisObrys = new TPanelKoloru(0, group);
    NapisWypelnienie = new TPanelKoloru(0, group);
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

    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Napis [po mieczu]"), AdvEditNapisZeStronyOjca);
    form->addRow(QStringLiteral("Napis [po kądzieli]"), AdvEditNapisZeStronyMatki);
    form->addRow(QStringLiteral("Czcionka"), NapisCzcionka);
    form->addRow(QStringLiteral("Rozmiar"), size);
    form->addRow(colours);
    form->addRow(QStringLiteral("Pokaż numerację pokoleń"), AdvComboBoxPokolenia);
    return group;
}

QWidget* TStronaOgolne::UtworzTlo()
{
    auto* box = new QWidget(this);
    auto* band = new QGroupBox(QStringLiteral(" Tło trivoleta "), box);
    AdvOfficeCheckBoxObwodkaPokaz = new QCheckBox(QStringLiteral("Wypełnienie"), band);
    AdvOfficeCheckBoxObwodkaObrys = new QCheckBox(QStringLiteral("Obrys"), band);
    PanelObwodkaWypelnienie = new TPanelKoloru(0, band);
    PanelObwodkaLinia = new TPanelKoloru(0, band);
    AdvComboBoxTrivoletTloWidocznosc = NowaLista(band, ListaWidocznosci());
    // The label and the list share one widget so that the fill handler can hide both together
    // through m_wierszWidocznosci.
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

QWidget* TStronaOgolne::UtworzWymiary()
{
    auto* group = new QGroupBox(QStringLiteral("Wymiary wydruku i położenie trivoleta [cm]"), this);
    // Creates a titled box with a width and a height field and hands the two new fields back
    // through the reference arguments, which is how the four Kartka members get set.
    auto frame = [group](const QString& caption, TPoleLiczby*& width, TPoleLiczby*& height) {
        auto* box = new QGroupBox(caption, group);
        width = new TPoleLiczby(box);
        height = new TPoleLiczby(box);
        auto* form = new QFormLayout(box);
        form->addRow(QStringLiteral("Szerokość"), width);
        form->addRow(QStringLiteral("Wysokość"), height);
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
    // One item per entry of kFormatyPapieru: the caption "-" makes a separator, and entries not
    // marked Visible stay in the menu but hidden.
    for (const TFormatPapieru& format : kFormatyPapieru) {
        const QString caption = QString::fromUtf8(format.Caption);
        QAction* item = caption == QLatin1String("-") ? PopupMenuWstawRozmiarStrony->addSeparator()
                                                      : PopupMenuWstawRozmiarStrony->addAction(caption);
        item->setVisible(format.Visible);
        // Separators get no handler; each item passes its caption by value to WstawCustomFormat,
        // which looks the size up by that caption.
        if (!item->isSeparator())
            connect(item, &QAction::triggered, this, [this, caption] { WstawCustomFormat(caption); });
    }
    connect(SpeedButtonWstawRozmiarStrony, &QToolButton::clicked, this,
            &TStronaOgolne::SpeedButtonWstawRozmiarStronyClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &TStronaOgolne::SpeedButton3Click);

    auto* margins =
        new QGroupBox(QStringLiteral("  Minimalne przesunięcie trivoleta względem ramki wewnętrznej [cm] "), group);
    AdvEditMarginLeft = new TPoleLiczby(margins);
    AdvEditMarginRight = new TPoleLiczby(margins);
    AdvEditMarginTop = new TPoleLiczby(margins);
    AdvEditMarginBottom = new TPoleLiczby(margins);
    auto* marginGrid = new QGridLayout(margins);
    marginGrid->addWidget(new QLabel(QStringLiteral("Z lewej"), margins), 0, 0);
    marginGrid->addWidget(AdvEditMarginLeft, 0, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("Z prawej"), margins), 0, 2);
    marginGrid->addWidget(AdvEditMarginRight, 0, 3);
    marginGrid->addWidget(new QLabel(QStringLiteral("Od góry"), margins), 1, 0);
    marginGrid->addWidget(AdvEditMarginTop, 1, 1);
    marginGrid->addWidget(new QLabel(QStringLiteral("Od dołu"), margins), 1, 2);
    marginGrid->addWidget(AdvEditMarginBottom, 1, 3);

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
    // Every size and margin field starts at 0, so each shows a number before a project is loaded.
    for (TPoleLiczby* field : {KartkaWidth, KartkaHeight, KartkaInnerWidth, KartkaInnerHeight, AdvEditMarginLeft,
                               AdvEditMarginRight, AdvEditMarginTop, AdvEditMarginBottom})
        field->UstawWartosc(0);
    return group;
}

void TStronaOgolne::UtworzTabele()
{
    TTabelaKontrolek& t = m_tabela;
    // The generation count goes first: the other rows do not depend on it, but the store begins with it.
    t.Wlasny(
        [this](TQ_TrivoletProjekt& p) {
            // A count outside the list shows its nearest item, which is then what the project keeps.
            const int n = std::clamp(p.Parametry.PokoleniaNum, kFirstGeneration, kLastGeneration);
            // For example a stored 12 is clamped to 9 and selects index 4, and saving then writes
            // 9 back.
            AdvComboBoxLiczbaPokolen->setCurrentIndex(n - kFirstGeneration);
        },
        [this](TQ_TrivoletProjekt& p) {
            // The item text is the count itself, so toInt gives the number directly.
            p.Parametry.PokoleniaNum = AdvComboBoxLiczbaPokolen->currentText().toInt();
        });
    t.Wlasny(
        [this](TQ_TrivoletProjekt& p) {
            // The list is searched by the angle's text; a miss (-1) falls back to the default
            // item.
            const int index = AdvComboBoxKat->findText(QString::number(p.Parametry.ZakresKata));
            AdvComboBoxKat->setCurrentIndex(index >= 0 ? index
                                                       : AdvComboBoxKat->findText(QLatin1String(kDefaultAngle)));
        },
        [this](TQ_TrivoletProjekt& p) { p.Parametry.ZakresKata = AdvComboBoxKat->currentText().toInt(); });
    t.Liczba(AdvEditOdstepPokolenia, POLE(Parametry.PokoleniaOdstep));
    t.Liczba(AdvEditKatPomiedzyWycinki, POLE(Parametry.KatOdstep));
    t.Tekst(AdvEditNapisZeStronyOjca, POLE(Parametry.NapisPrzodkowieOjca));
    t.Tekst(AdvEditNapisZeStronyMatki, POLE(Parametry.NapisPrzodkowieMatki));
    t.Czcionka(NapisCzcionka, POLE(Parametry.Napis_FontName));
    t.Calkowita(NapisRozmiar, POLE(Parametry.Napis_FontSize));
    t.Zaznaczenie(NapisBold, POLE(Parametry.Napis_Bold));
    t.Zaznaczenie(NapisItalic, POLE(Parametry.Napis_Italic));
    t.Kolor(NapisObrys, POLE(Parametry.Napis_KolorObrys));
    t.Kolor(NapisWypelnienie, POLE(Parametry.Napis_KolorWypelnienie));
    t.Indeks(AdvComboBoxPokolenia, POLE(Parametry.NumeracjaPokolen));
    t.Zaznaczenie01(AdvOfficeCheckBoxObwodkaPokaz, POLE(Parametry.ObwodkaWypenienie));
    t.Zaznaczenie01(AdvOfficeCheckBoxObwodkaObrys, POLE(Parametry.ObwodkaObrys));
    t.Indeks(AdvComboBoxTrivoletTloWidocznosc, POLE(Parametry.ObwodkaWidocznosc));
    t.Kolor(PanelObwodkaWypelnienie, POLE(Parametry.ObwodkaWypelnienie));
    t.Kolor(PanelObwodkaLinia, POLE(Parametry.ObwodkaLinia));
    t.Indeks(AdvComboBoxTrivoletZakonczenie, POLE(Parametry.ZakonczenieTrivoleta));
    t.Zaznaczenie(AdvOfficeCheckBoxUkryjDaty, POLE(Parametry.UkryjDaty));
    t.Zaznaczenie(AdvOfficeCheckBoxUkryjPusteRamki, POLE(Parametry.HideEmptyFrames));
    t.Indeks(AdvComboBoxTQType, POLE(Parametry.ViewType));
    t.Liczba(KartkaWidth, POLE(Parametry.KartkaWidth));
    t.Liczba(KartkaHeight, POLE(Parametry.KartkaHeight));
    t.Liczba(KartkaInnerWidth, POLE(Parametry.KartkaInnerWidth));
    t.Liczba(KartkaInnerHeight, POLE(Parametry.KartkaInnerHeight));
    // Each margin gets its own load/store pair instead of a plain Liczba row, so that a value
    // below 0 can be lifted to 0 when stored.
    const std::pair<TPoleLiczby*, TPoleProjektu<double>> margins[] = {
        {AdvEditMarginLeft, POLE(Parametry.MarginLeft)},
        {AdvEditMarginRight, POLE(Parametry.MarginRight)},
        {AdvEditMarginTop, POLE(Parametry.MarginTop)},
        {AdvEditMarginBottom, POLE(Parametry.MarginBottom)},
    };
    for (const auto& [field, member] : margins) {
        t.Wlasny([field, member](TQ_TrivoletProjekt& p) { field->UstawWartosc(member(p)); },
                 [field, member](TQ_TrivoletProjekt& p) {
                     // Wartosc gets the member's current value as the fallback, so a field without
                     // a number keeps it; a negative entry such as -1.5 is stored as 0.
                     member(p) = std::max(0.0, field->Wartosc(member(p)));
                     // The field is rewritten with the stored value so that the page shows the 0
                     // that replaced a negative entry.
                     field->UstawWartosc(member(p));
                 });
    }
}

void TStronaOgolne::Wczytaj(TQ_TrivoletProjekt& projekt)
{
    m_tabela.Wczytaj(projekt);
    // Loading may leave a box or list at the value it already had, which sends no change signal,
    // so both handlers are run here to match the panels to the project.
    AdvOfficeCheckBoxObwodkaPokazClick();
    AdvComboBoxLiczbaPokolenChange();
}

bool TStronaOgolne::SprawdzWymiary()
{
    struct Check {
        TPoleLiczby* Field;
        std::function<bool(double ow, double oh, double iw, double ih)> Fails;
        const char* Message;
        std::function<double(double ow, double oh)> Corrected;
    };
    // Checks run in this order and the first failure ends the call: lower bounds, then the outer
    // maximum, then inner against outer. With outer width 100 and inner width 110 the first six
    // pass, the seventh sets the inner width to 100 and the call returns false.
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
         "Wysokość ramki wewnętrznej nie może być większa niż wysokość ramki zewewnętrznej!",
         [](double, double oh) { return oh; }},
    };
    // A field without a number counts as 0, so that it fails its lower bound rather than passing unseen.
    const double ow = KartkaWidth->Wartosc(0), oh = KartkaHeight->Wartosc(0);
    const double iw = KartkaInnerWidth->Wartosc(0), ih = KartkaInnerHeight->Wartosc(0);
    for (const Check& check : checks) {
        if (check.Fails(ow, oh, iw, ih)) {
            UiDialogs().Message(QString::fromUtf8(check.Message));
            // Only the failing field is corrected, from values read before the loop, so outer
            // width 15 with inner width 5 takes two calls: the first sets 20, the next sets the
            // inner width to 10.
            check.Field->UstawWartosc(check.Corrected(ow, oh));
            return false;
        }
    }
    return true;
}

void TStronaOgolne::Zapisz(TQ_TrivoletProjekt& projekt)
{
    // Stores without checking the frames; SprawdzWymiary has to be called before when the sizes
    // must hold.
    m_tabela.Zapisz(projekt);
}

void TStronaOgolne::AdvOfficeCheckBoxObwodkaPokazClick()
{
    // The fill box governs the fill colour and the visibility row together, the outline box only
    // the line colour.
    const bool fill = AdvOfficeCheckBoxObwodkaPokaz->isChecked();
    PanelObwodkaWypelnienie->setVisible(fill);
    m_wierszWidocznosci->setVisible(fill);
    PanelObwodkaLinia->setVisible(AdvOfficeCheckBoxObwodkaObrys->isChecked());
}

void TStronaOgolne::AdvComboBoxLiczbaPokolenChange()
{
    // Index 3 or above means 8 or 9 generations; below that the box keeps its checked state but
    // cannot be changed.
    AdvOfficeCheckBoxUkryjDaty->setEnabled(AdvComboBoxLiczbaPokolen->currentIndex() >= kIndexOf8Generations);
}

void TStronaOgolne::SpeedButtonWstawRozmiarStronyClick()
{
    // Opens the format menu under the button, at its bottom-left corner mapped to screen
    // coordinates.
    PopupMenuWstawRozmiarStrony->popup(
        SpeedButtonWstawRozmiarStrony->mapToGlobal(SpeedButtonWstawRozmiarStrony->rect().bottomLeft()));
}

void TStronaOgolne::WstawCustomFormat(const QString& caption)
{
    // Both sizes start at 0 before RozmiarFormatu fills them for the caption.
    double width = 0, height = 0;
    RozmiarFormatu(caption, width, height);
    KartkaWidth->UstawWartosc(width);
    KartkaHeight->UstawWartosc(height);
    // The inner frame gets the same size as the outer one, which meets the inner-not-larger checks
    // of SprawdzWymiary.
    KartkaInnerWidth->UstawWartosc(width);
    KartkaInnerHeight->UstawWartosc(height);
}

void TStronaOgolne::SpeedButton3Click()
{
    // Hands the address from PomocWymiarowaniaUrl to the dialog service to open.
    UiDialogs().OpenUrl(QUrl(PomocWymiarowaniaUrl()));
}
