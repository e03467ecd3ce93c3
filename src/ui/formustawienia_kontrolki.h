#pragma once
// Controls shared by the settings window's pages: colour panels, decimal fields, font lists, and the table
// that binds each control to its project member, walked both to load the controls and to store them.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <vector>

#include "project/pp_settings.h"

class QAbstractButton;
class QSpinBox;
class TQ_TrivoletProjekt;

// A colour panel: shows its colour; a click opens the colour dialog on it.
class TPanelKoloru : public QPushButton {
    Q_OBJECT
public:
    explicit TPanelKoloru(int tag = 0, QWidget* parent = nullptr);
    int Tag() const { return m_tag; }
    TColor Kolor() const { return m_kolor; }
    void UstawKolor(TColor kolor);
    // The colour dialog; true when the user chose a colour, which the panel then shows.
    bool WybierzKolor();

signals:
    // The user chose a colour in the dialog.
    void KolorWybrany();

private:
    int m_tag;
    TColor m_kolor = 0;
};

// A length or angle shown with two decimals in the user's locale; reads either decimal mark back.
class TPoleLiczby : public QLineEdit {
    Q_OBJECT
public:
    explicit TPoleLiczby(QWidget* parent = nullptr);
    void UstawWartosc(double value);
    // The number in the field; def when it holds none.
    double Wartosc(double def) const;
};

// A font list with the families of this machine. A family it lacks (a project made elsewhere) is added when
// it is set, so that the project keeps its font.
class TListaCzcionek : public QComboBox {
    Q_OBJECT
public:
    explicit TListaCzcionek(QWidget* parent = nullptr);
    void UstawCzcionke(const QString& family);
};

// Colours of the model as the widgets want them.
QColor DoQColor(TColor kolor);

template <class T>
using TPoleProjektu = std::function<T&(TQ_TrivoletProjekt&)>;

// Control, model member, conversion: one entry per control; loading and storing walk the same entries.
class TTabelaKontrolek {
public:
    void Liczba(TPoleLiczby* pole, TPoleProjektu<double> member);
    void Tekst(QLineEdit* pole, TPoleProjektu<QString> member);
    void Tekst(QComboBox* lista, TPoleProjektu<QString> member);
    void Czcionka(TListaCzcionek* lista, TPoleProjektu<QString> member);
    void Calkowita(QSpinBox* pole, TPoleProjektu<int> member);
    // The list's index is the value minus offset.
    void Indeks(QComboBox* lista, TPoleProjektu<int> member, int offset = 0);
    void Zaznaczenie(QAbstractButton* przycisk, TPoleProjektu<bool> member);
    // Checked for the value 1; stored as 1 or 0.
    void Zaznaczenie01(QAbstractButton* przycisk, TPoleProjektu<int> member);
    void Kolor(TPanelKoloru* panel, TPoleProjektu<TColor> member);
    // A row of its own making, for conversions the kinds above do not cover.
    void Wlasny(std::function<void(TQ_TrivoletProjekt&)> load, std::function<void(TQ_TrivoletProjekt&)> store);

    void Wczytaj(TQ_TrivoletProjekt& projekt) const;
    void Zapisz(TQ_TrivoletProjekt& projekt) const;

private:
    struct Wiersz {
        std::function<void(TQ_TrivoletProjekt&)> Load;
        std::function<void(TQ_TrivoletProjekt&)> Store;
    };
    std::vector<Wiersz> m_wiersze;
};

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
