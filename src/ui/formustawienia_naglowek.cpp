/*
 * Builds the page for the three header lines and the person-data group, and lists in kRows which
 * project field each named control loads from and stores to. UtworzLinie makes one line's thirteen
 * controls, names them with the line's number exactly as NAG_ROWS spells them, and lays them out
 * in three rows; UtworzDaneOsob names its four controls the same way. The constructor builds every
 * group first and only then calls PolaczPaneleKolorow and IndexControls.
 */
#include "ui/formustawienia_naglowek.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <variant>

#include "project/tq_trivoletprojekt.h"
#include "ui/formustawienia.h"

namespace {

// The Nag%1Ramka row uses the Index conversion, so an entry's position here, not its text, is what
// it maps to.
const char* const kStyleRamki[] = {"Bez ramki", "Styl 1", "Styl 2", "Styl 3", "Styl 4", "Styl 5", "Styl 6"};
const char* const kZakresDanych[] = {"dane", "dane i zdjęcie", "zdjęcie"};
// Both prefix lists are editable and their rows use the Text conversion, so a prefix the user
// types counts as much as a listed one.
const char* const kPrefiksyUr[] = {"", "*", "ur. "};
const char* const kPrefiksyZg[] = {"", "†", "+", "zm. "};
constexpr QSize kPanelSize(40, 22);

QComboBox* ListaEdytowalna(QWidget* parent, const QStringList& items)
{
    QComboBox* list = NowaLista(parent, items);
    list->setEditable(true);
    return list;
}

// Each generated lambda captures nothing, reaches header line L through Naglowek.Item(L) and
// returns the address of one of its members as a TModelRef.
#define NAG(L, member) [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Naglowek.Item(L).member; }
// One header line's rows; its controls carry the line's number in their names.
#define NAG_ROWS(L) \
    {"AdvEditNag" #L "Tresc", NAG(L, Tresc), TKonwersja::Text}, \
    {"AdvComboBoxNag" #L "Czcionka", NAG(L, FontName), TKonwersja::Font}, \
    {"AdvEditNag" #L "Rozmiar", NAG(L, FontSize), TKonwersja::Integer}, \
    {"btnBoldNag" #L, NAG(L, Bold), TKonwersja::Checked}, \
    {"btnItalicNag" #L, NAG(L, Italic), TKonwersja::Checked}, \
    {"Nag" #L "Obrys", NAG(L, KolorObrys), TKonwersja::Colour}, \
    {"Nag" #L "Wypenienie", NAG(L, KolorWypenienie), TKonwersja::Colour}, \
    {"Nag" #L "Cien", NAG(L, KolorCien), TKonwersja::Colour}, \
    {"NagCien" #L, NAG(L, Cien), TKonwersja::Checked}, \
    {"AdvEditNag" #L "Margin", NAG(L, Margin), TKonwersja::Decimal}, \
    {"Nag" #L "Ramka", NAG(L, RamkaTyp), TKonwersja::Index}, \
    {"Nag" #L "RamkaKolor", NAG(L, RamkaKolor), TKonwersja::Colour}, \
    {"Nag" #L "RamkaLinia", NAG(L, RamkaLinia), TKonwersja::Colour},

// Thirteen rows per header line times three, plus the four person-data rows: 43 in all. The names
// must match those set in UtworzLinie character for character, odd spellings such as
// Nag1Wypenienie included.
constexpr TControlRow kRows[] = {
    NAG_ROWS(1) NAG_ROWS(2) NAG_ROWS(3)
    {"AdvOfficeCheckBoxShowRodowe", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Parametry.ShowNazwiskoRodowe; },
     TKonwersja::Checked},
    {"AdvComboBoxZakresDanych", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Parametry.ZakresDanych; },
     TKonwersja::Index},
    {"AdvComboBoxPrefiksDataUrProjekt", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Parametry.PrefiksDlaDatyUr; },
     TKonwersja::Text},
    {"AdvComboBoxPrefiksDataZgProjekt", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Parametry.PrefiksDlaDatyZg; },
     TKonwersja::Text},
};
#undef NAG_ROWS
#undef NAG

} // namespace

TUstawieniaNaglowek::TUstawieniaNaglowek(TFormUstawienia& form) : TUstawieniaPage(form, "AdvTabSheetNaglowek")
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(UtworzLinie(1, QStringLiteral("  Tytuł  "), QStringLiteral("Przesunięcie od góry")));
    layout->addWidget(UtworzLinie(2, QStringLiteral("  Podtytuł  "), QStringLiteral("Odstęp od tytułu")));
    layout->addWidget(UtworzLinie(3, QStringLiteral("  Stopka  "), QStringLiteral("Odstęp od dołu")));
    layout->addWidget(UtworzDaneOsob());
    layout->addStretch();

    // Runs after all three lines exist, so every colour panel on the page is connected; no
    // afterChoice is needed here.
    PolaczPaneleKolorow(this);
    IndexControls();
}

std::span<const TControlRow> TUstawieniaNaglowek::Rows() const
{
    return kRows;
}

QWidget* TUstawieniaNaglowek::UtworzLinie(int line, const QString& caption, const QString& marginLabel)
{
    auto* group = new QGroupBox(caption, this);
    // line is 1-based and Nag is 0-based, so only 1 to 3 are valid.
    Linia& n = Nag[line - 1];
    auto name = [line](QWidget* control, const char* pattern) {
        control->setObjectName(QString::fromLatin1(pattern).arg(line));
    };
    n.Tresc = new QLineEdit(group);
    n.Czcionka = new TListaCzcionek(group);
    n.Rozmiar = new TPoleRozmiaru(group);
    n.Bold = Przelacznik(group, QStringLiteral("B"), QStringLiteral("Pogrubienie"));
    n.Italic = Przelacznik(group, QStringLiteral("I"), QStringLiteral("Kursywa"));
    n.Obrys = new TPanelKolor(group);
    n.Wypelnienie = new TPanelKolor(group);
    n.Cien = new TPanelKolor(group);
    n.NagCien = new QCheckBox(QStringLiteral("Cień"), group);
    n.Margin = new TPoleLiczby(group);
    n.Ramka = NowaLista(group, Lista(kStyleRamki));
    n.RamkaKolor = new TPanelKolor(group);
    n.RamkaLinia = new TPanelKolor(group);
    const std::pair<QWidget*, const char*> names[] = {
        {n.Tresc, "AdvEditNag%1Tresc"}, {n.Czcionka, "AdvComboBoxNag%1Czcionka"}, {n.Rozmiar, "AdvEditNag%1Rozmiar"},
        {n.Bold, "btnBoldNag%1"},       {n.Italic, "btnItalicNag%1"},           {n.Obrys, "Nag%1Obrys"},
        {n.Wypelnienie, "Nag%1Wypenienie"}, {n.Cien, "Nag%1Cien"},              {n.NagCien, "NagCien%1"},
        {n.Margin, "AdvEditNag%1Margin"}, {n.Ramka, "Nag%1Ramka"},               {n.RamkaKolor, "Nag%1RamkaKolor"},
        {n.RamkaLinia, "Nag%1RamkaLinia"},
    };
    for (const auto& [control, pattern] : names)
        name(control, pattern);
    for (TPanelKolor* panel : {n.Obrys, n.Wypelnienie, n.Cien, n.RamkaKolor, n.RamkaLinia})
        panel->setFixedSize(kPanelSize);

    auto* rows = new QVBoxLayout(group);
    // Each item is either a label text, turned into a QLabel, or an existing control; the row ends
    // with a stretch and is returned so the caller can adjust it.
    auto row = [&](std::initializer_list<std::variant<QWidget*, QString>> items) {
        auto* line = new QHBoxLayout;
        for (const auto& item : items) {
            if (const QString* text = std::get_if<QString>(&item))
                line->addWidget(new QLabel(*text, group));
            else
                line->addWidget(std::get<QWidget*>(item));
        }
        line->addStretch();
        rows->addLayout(line);
        return line;
    };
    // The text field alone gets stretch factor 1, so it takes the spare width that the trailing
    // stretch would otherwise hold.
    row({QStringLiteral("Treść"), n.Tresc})->setStretchFactor(n.Tresc, 1);
    // marginLabel differs per line because the margin field means the offset from the top, the gap
    // from the title or the gap from the bottom.
    row({QStringLiteral("Czcionka"), n.Czcionka, QStringLiteral("Rozmiar"), n.Rozmiar, n.Bold, n.Italic,
         marginLabel, n.Margin});
    row({QStringLiteral("Obrys"), n.Obrys, QStringLiteral("Wypełnienie"), n.Wypelnienie, n.NagCien, n.Cien,
         QStringLiteral("Styl ramki"), n.Ramka, QStringLiteral("Tło"), n.RamkaKolor, QStringLiteral("Linia"),
         n.RamkaLinia});
    return group;
}

QWidget* TUstawieniaNaglowek::UtworzDaneOsob()
{
    auto* group = new QGroupBox(QStringLiteral(" Dane osób "), this);
    AdvOfficeCheckBoxShowRodowe =
        Nazwij(new QCheckBox(QStringLiteral("Pokaż nazwisko rodowe"), group), "AdvOfficeCheckBoxShowRodowe");
    AdvComboBoxZakresDanych = Nazwij(NowaLista(group, Lista(kZakresDanych)), "AdvComboBoxZakresDanych");
    AdvComboBoxPrefiksDataUrProjekt =
        Nazwij(ListaEdytowalna(group, Lista(kPrefiksyUr)), "AdvComboBoxPrefiksDataUrProjekt");
    AdvComboBoxPrefiksDataZgProjekt =
        Nazwij(ListaEdytowalna(group, Lista(kPrefiksyZg)), "AdvComboBoxPrefiksDataZgProjekt");
    // Row 0 holds the data range and the checkbox spanning columns 2–3; row 1 holds the two prefix
    // lists. Column 4 stretches so the grid stays left-aligned.
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Pokaż w ramce"), group), 0, 0);
    grid->addWidget(AdvComboBoxZakresDanych, 0, 1);
    grid->addWidget(AdvOfficeCheckBoxShowRodowe, 0, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ideogram daty ur."), group), 1, 0);
    grid->addWidget(AdvComboBoxPrefiksDataUrProjekt, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ideogram daty zg."), group), 1, 2);
    grid->addWidget(AdvComboBoxPrefiksDataZgProjekt, 1, 3);
    grid->setColumnStretch(4, 1);
    return group;
}
