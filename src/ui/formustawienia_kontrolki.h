#pragma once
// Controls and helpers shared by the settings window's project pages: decimal fields, font lists, fixed lists
// and the colour dialog behind every colour panel.
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <functional>

class QGroupBox;
class QToolButton;
class TPanelKolor;

// A length or angle shown with two decimals in the user's locale; reads either decimal mark back.
class TPoleLiczby : public QLineEdit {
    Q_OBJECT
public:
    explicit TPoleLiczby(QWidget* parent = nullptr);
    void UstawWartosc(double value);
    // The number in the field; def when it holds none.
    double Wartosc(double def) const;
};

// A font size box offering every size the renderer draws. A stored size it cannot show (a hand-edited file)
// is shown at the nearest end and kept as it is until the user types into the box or steps it, even to the
// number it shows.
class TPoleRozmiaru : public QSpinBox {
    Q_OBJECT
public:
    explicit TPoleRozmiaru(QWidget* parent = nullptr);
    void UstawRozmiar(int stored);
    // The size to store: the one loaded while the box is untouched, else the box's value.
    int Rozmiar() const;

protected:
    void stepBy(int steps) override;

private:
    int m_stored = 0;
    bool m_changed = true;
};

// A font list with the families of this machine.
class TListaCzcionek : public QComboBox {
    Q_OBJECT
public:
    explicit TListaCzcionek(QWidget* parent = nullptr);
};

// The control table finds controls by their object name.
template <class Control>
Control* Nazwij(Control* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A list of fixed items given as UTF-8 texts.
template <std::size_t N>
QStringList Lista(const char* const (&items)[N])
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}
QComboBox* NowaLista(QWidget* parent, const QStringList& items);
// "0 %" to "100 %" in steps of ten: the visibility lists.
QStringList ListaWidocznosci();

// The colour dialog started on the panel's colour; true when the user chose one, which the panel then shows.
bool WybierzKolor(TPanelKolor* panel);
// Every colour panel of the page opens the colour dialog; afterChoice runs when a colour was chosen.
void PolaczPaneleKolorow(QWidget* page, const std::function<void()>& afterChoice = {});
// A toggle button (bold, italic) with its hint.
QToolButton* Przelacznik(QWidget* parent, const QString& text, const QString& hint);

// Four sides in one group, two to a row: left, right, top, bottom.
struct TBok {
    const char* Etykieta;
    const char* Nazwa;  // the field's object name
    TPoleLiczby** Pole;
};
QGroupBox* GrupaBokow(QWidget* parent, const QString& caption, const TBok (&sides)[4]);
