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

#include "project/tq_trivoletprojekt.h"

namespace {

const char* const kStyleRamki[] = {"Bez ramki", "Styl 1", "Styl 2", "Styl 3", "Styl 4", "Styl 5", "Styl 6"};
const char* const kZakresDanych[] = {"dane", "dane i zdjęcie", "zdjęcie"};
const char* const kPrefiksyUr[] = {"", "*", "ur. "};
const char* const kPrefiksyZg[] = {"", "†", "+", "zm. "};
constexpr int kSizeSpinMax = 999;

QToolButton* Przelacznik(QWidget* parent, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(true);
    return button;
}

QComboBox* ListaEdytowalna(QWidget* parent, const QStringList& items)
{
    QComboBox* list = NowaLista(parent, items);
    list->setEditable(true);
    return list;
}

} // namespace

TStronaNaglowek::TStronaNaglowek(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(UtworzLinie(1, QStringLiteral("  Tytuł  "), QStringLiteral("Przesunięcie od góry")));
    layout->addWidget(UtworzLinie(2, QStringLiteral("  Podtytuł  "), QStringLiteral("Odstęp od Tytułu")));
    layout->addWidget(UtworzLinie(3, QStringLiteral("  Stopka  "), QStringLiteral("Odstęp od dołu")));
    layout->addWidget(UtworzDaneOsob());
    layout->addStretch();

    TTabelaKontrolek& t = m_tabela;
    for (int line = 1; line <= TQ_Naglowek::kLines; ++line) {
        const Linia& n = Nag[line - 1];
        auto item = [line](TQ_TrivoletProjekt& p) -> TQ_NaglowekItem& { return p.Naglowek.Item(line); };
        t.Tekst(n.Tresc, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).Tresc; });
        t.Czcionka(n.Czcionka, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).FontName; });
        t.Calkowita(n.Rozmiar, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).FontSize; });
        t.Zaznaczenie(n.Bold, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).Bold; });
        t.Zaznaczenie(n.Italic, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).Italic; });
        t.Kolor(n.Obrys, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).KolorObrys; });
        t.Kolor(n.Wypelnienie, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).KolorWypenienie; });
        t.Kolor(n.Cien, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).KolorCien; });
        t.Zaznaczenie(n.NagCien, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).Cien; });
        t.Liczba(n.Margin, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).Margin; });
        t.Indeks(n.Ramka, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).RamkaTyp; });
        t.Kolor(n.RamkaKolor, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).RamkaKolor; });
        t.Kolor(n.RamkaLinia, [item](TQ_TrivoletProjekt& p) -> auto& { return item(p).RamkaLinia; });
    }
    t.Zaznaczenie(AdvOfficeCheckBoxShowRodowe,
                  [](TQ_TrivoletProjekt& p) -> auto& { return p.Parametry.ShowNazwiskoRodowe; });
    t.Indeks(AdvComboBoxZakresDanych, [](TQ_TrivoletProjekt& p) -> auto& { return p.Parametry.ZakresDanych; });
    t.Tekst(AdvComboBoxPrefiksDataUrProjekt,
            [](TQ_TrivoletProjekt& p) -> auto& { return p.Parametry.PrefiksDlaDatyUr; });
    t.Tekst(AdvComboBoxPrefiksDataZgProjekt,
            [](TQ_TrivoletProjekt& p) -> auto& { return p.Parametry.PrefiksDlaDatyZg; });
}

QWidget* TStronaNaglowek::UtworzLinie(int line, const QString& caption, const QString& marginLabel)
{
    auto* group = new QGroupBox(caption, this);
    Linia& n = Nag[line - 1];
    n.Tresc = new QLineEdit(group);
    n.Czcionka = new TListaCzcionek(group);
    n.Rozmiar = new QSpinBox(group);
    n.Rozmiar->setRange(0, kSizeSpinMax);
    n.Bold = Przelacznik(group, QStringLiteral("B"), QStringLiteral("Pogrubienie"));
    n.Italic = Przelacznik(group, QStringLiteral("I"), QStringLiteral("Kursywa"));
    n.Obrys = new TPanelKoloru(0, group);
    n.Wypelnienie = new TPanelKoloru(0, group);
    n.Cien = new TPanelKoloru(0, group);
    n.NagCien = new QCheckBox(QStringLiteral("Cień"), group);
    n.Margin = new TPoleLiczby(group);
    n.Margin->UstawWartosc(0);
    n.Ramka = NowaLista(group, Lista(kStyleRamki));
    n.RamkaKolor = new TPanelKoloru(0, group);
    n.RamkaLinia = new TPanelKoloru(0, group);

    auto* grid = new QGridLayout(group);
    int column = 0;
    auto add = [&](int row, QWidget* widget, int span = 1) {
        grid->addWidget(widget, row, column, 1, span);
        column += span;
    };
    auto label = [&](int row, const QString& text) { add(row, new QLabel(text, group)); };

    label(0, QStringLiteral("Treść"));
    add(0, n.Tresc, 11);

    column = 0;
    label(1, QStringLiteral("Czcionka"));
    add(1, n.Czcionka, 3);
    label(1, QStringLiteral("Rozmiar"));
    add(1, n.Rozmiar);
    add(1, n.Bold);
    add(1, n.Italic);
    label(1, marginLabel);
    add(1, n.Margin, 2);

    column = 0;
    label(2, QStringLiteral("Obrys"));
    add(2, n.Obrys);
    label(2, QStringLiteral("Wypełnienie"));
    add(2, n.Wypelnienie);
    add(2, n.NagCien);
    add(2, n.Cien);
    label(2, QStringLiteral("Styl ramki"));
    add(2, n.Ramka);
    label(2, QStringLiteral("Tło"));
    add(2, n.RamkaKolor);
    label(2, QStringLiteral("Linia"));
    add(2, n.RamkaLinia);
    grid->setColumnStretch(12, 1);
    return group;
}

QWidget* TStronaNaglowek::UtworzDaneOsob()
{
    auto* group = new QGroupBox(QStringLiteral(" Dane osób "), this);
    AdvOfficeCheckBoxShowRodowe = new QCheckBox(QStringLiteral("Pokaż nazwisko rodowe"), group);
    AdvComboBoxZakresDanych = NowaLista(group, Lista(kZakresDanych));
    AdvComboBoxPrefiksDataUrProjekt = ListaEdytowalna(group, Lista(kPrefiksyUr));
    AdvComboBoxPrefiksDataZgProjekt = ListaEdytowalna(group, Lista(kPrefiksyZg));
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

void TStronaNaglowek::Wczytaj(TQ_TrivoletProjekt& projekt)
{
    m_tabela.Wczytaj(projekt);
}

void TStronaNaglowek::Zapisz(TQ_TrivoletProjekt& projekt)
{
    m_tabela.Zapisz(projekt);
}
