#include "ui/formustawienia_kontrolki.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QLocale>
#include <QSpinBox>

#include "project/tq_formatypapieru.h"
#include "ui/tuidialogs.h"

namespace {

constexpr int kPanelWidthPx = 40;
constexpr int kPanelHeightPx = 22;
constexpr int kDecimals = 2;

} // namespace

QColor DoQColor(TColor kolor)
{
    return QColor(kolor & 0xFF, (kolor >> 8) & 0xFF, (kolor >> 16) & 0xFF);
}

TPanelKoloru::TPanelKoloru(int tag, QWidget* parent) : QPushButton(parent), m_tag(tag)
{
    setFixedSize(kPanelWidthPx, kPanelHeightPx);
    setCursor(Qt::PointingHandCursor);
    UstawKolor(0);
    connect(this, &QPushButton::clicked, this, [this] {
        if (WybierzKolor())
            emit KolorWybrany();
    });
}

void TPanelKoloru::UstawKolor(TColor kolor)
{
    m_kolor = kolor & 0xFFFFFF;
    const QColor colour = DoQColor(m_kolor);
    // A caption on the panel stays readable on dark and light colours alike.
    const bool dark = colour.red() * 299 + colour.green() * 587 + colour.blue() * 114 < 128000;
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #808080; }")
                      .arg(colour.name(), dark ? QStringLiteral("white") : QStringLiteral("black")));
}

bool TPanelKoloru::WybierzKolor()
{
    TColor kolor = m_kolor;
    if (!UiDialogs().ChooseColour(kolor))
        return false;
    UstawKolor(kolor);
    return true;
}

TPoleLiczby::TPoleLiczby(QWidget* parent) : QLineEdit(parent)
{
    setMaximumWidth(90);
    setAlignment(Qt::AlignRight);
}

void TPoleLiczby::UstawWartosc(double value)
{
    setText(QLocale().toString(value, 'f', kDecimals));
}

double TPoleLiczby::Wartosc(double def) const
{
    return ParsujLiczbe(text(), def);
}

TListaCzcionek::TListaCzcionek(QWidget* parent) : QComboBox(parent)
{
    addItems(QFontDatabase::families());
    setMaxVisibleItems(20);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(14);
}

void TListaCzcionek::UstawCzcionke(const QString& family)
{
    int index = findText(family, Qt::MatchFixedString);
    if (index < 0 || itemText(index) != family) {
        index = findText(family, Qt::MatchExactly);
        if (index < 0) {
            insertItem(0, family);
            index = 0;
        }
    }
    setCurrentIndex(index);
}

void TTabelaKontrolek::Liczba(TPoleLiczby* pole, TPoleProjektu<double> member)
{
    m_wiersze.push_back({[=](TQ_TrivoletProjekt& p) { pole->UstawWartosc(member(p)); },
                         [=](TQ_TrivoletProjekt& p) { member(p) = pole->Wartosc(member(p)); }});
}

void TTabelaKontrolek::Tekst(QLineEdit* pole, TPoleProjektu<QString> member)
{
    m_wiersze.push_back({[=](TQ_TrivoletProjekt& p) { pole->setText(member(p)); },
                         [=](TQ_TrivoletProjekt& p) { member(p) = pole->text(); }});
}

void TTabelaKontrolek::Tekst(QComboBox* lista, TPoleProjektu<QString> member)
{
    m_wiersze.push_back({[=](TQ_TrivoletProjekt& p) { lista->setCurrentText(member(p)); },
                         [=](TQ_TrivoletProjekt& p) { member(p) = lista->currentText(); }});
}

void TTabelaKontrolek::Czcionka(TListaCzcionek* lista, TPoleProjektu<QString> member)
{
    m_wiersze.push_back({[=](TQ_TrivoletProjekt& p) { lista->UstawCzcionke(member(p)); },
                         [=](TQ_TrivoletProjekt& p) { member(p) = lista->currentText(); }});
}

void TTabelaKontrolek::Calkowita(QSpinBox* pole, TPoleProjektu<int> member)
{
    m_wiersze.push_back({[=](TQ_TrivoletProjekt& p) { pole->setValue(member(p)); },
                         [=](TQ_TrivoletProjekt& p) { member(p) = pole->value(); }});
}

void TTabelaKontrolek::Indeks(QComboBox* lista, TPoleProjektu<int> member, int offset)
{
    // A value outside the list leaves it unselected; storing then keeps the value the project holds.
    m_wiersze.push_back({[=](TQ_TrivoletProjekt& p) { lista->setCurrentIndex(member(p) - offset); },
                         [=](TQ_TrivoletProjekt& p) {
                             if (lista->currentIndex() >= 0)
                                 member(p) = lista->currentIndex() + offset;
                         }});
}

void TTabelaKontrolek::Zaznaczenie(QAbstractButton* przycisk, TPoleProjektu<bool> member)
{
    m_wiersze.push_back({[=](TQ_TrivoletProjekt& p) { przycisk->setChecked(member(p)); },
                         [=](TQ_TrivoletProjekt& p) { member(p) = przycisk->isChecked(); }});
}

void TTabelaKontrolek::Zaznaczenie01(QAbstractButton* przycisk, TPoleProjektu<int> member)
{
    m_wiersze.push_back({[=](TQ_TrivoletProjekt& p) { przycisk->setChecked(member(p) == 1); },
                         [=](TQ_TrivoletProjekt& p) { member(p) = przycisk->isChecked() ? 1 : 0; }});
}

void TTabelaKontrolek::Kolor(TPanelKoloru* panel, TPoleProjektu<TColor> member)
{
    m_wiersze.push_back({[=](TQ_TrivoletProjekt& p) { panel->UstawKolor(member(p)); },
                         [=](TQ_TrivoletProjekt& p) { member(p) = panel->Kolor(); }});
}

void TTabelaKontrolek::Wlasny(std::function<void(TQ_TrivoletProjekt&)> load,
                              std::function<void(TQ_TrivoletProjekt&)> store)
{
    m_wiersze.push_back({std::move(load), std::move(store)});
}

void TTabelaKontrolek::Wczytaj(TQ_TrivoletProjekt& projekt) const
{
    for (const Wiersz& w : m_wiersze) {
        if (w.Load)
            w.Load(projekt);
    }
}

void TTabelaKontrolek::Zapisz(TQ_TrivoletProjekt& projekt) const
{
    for (const Wiersz& w : m_wiersze) {
        if (w.Store)
            w.Store(projekt);
    }
}

QComboBox* NowaLista(QWidget* parent, const QStringList& items)
{
    auto* list = new QComboBox(parent);
    list->addItems(items);
    return list;
}

QStringList ListaWidocznosci()
{
    QStringList list;
    for (int v = 0; v <= 100; v += 10)
        list << QStringLiteral("%1 %").arg(v);
    return list;
}
