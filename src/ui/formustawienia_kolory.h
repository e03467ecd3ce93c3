#pragma once
// The settings window's page "Trivolet - kolorystyka": the fill kind, the three colour schemes with their
// panels and generators, the texts' font and colours per scheme, and the frames' visibility and border.
#include <QWidget>
#include <array>
#include <map>

#include "ui/formustawienia_kontrolki.h"

class QMenu;
class QTabWidget;
class TQ_Kolory;

class TStronaKolory : public QWidget {
    Q_OBJECT
public:
    explicit TStronaKolory(QWidget* parent = nullptr);

    void Wczytaj(TQ_TrivoletProjekt& projekt);
    void Zapisz(TQ_TrivoletProjekt& projekt);
    // One scheme's panels (1 by sex, 2 tones, 3 generations) and every scheme's font and text colours.
    void PokazKolory(int schemat, const TQ_Kolory& kolory);
    void ZapiszKolory(TQ_Kolory& kolory) const;

    void AdvComboBoxTypWypelnieniaKoloremChange();
    void RamkaBorderStyleChange();
    // The generation gradient of the paternal (1) or maternal (2) column.
    void Button1Click(int tag);
    // The tone generators: the generation-6 couples in 1, 2 or 4 runs, copied down.
    void GenerujTonacje(int runs);
    void Gradient16() { GenerujTonacje(1); }
    void Gradient8() { GenerujTonacje(2); }
    void SpeedButton11Click() { GenerujTonacje(4); }
    void Button2Click();
    // "Przywróć domyślne kolory": the built-in colours into the panels; the project takes them on storing.
    void AdvGlowButton9Click();

    // The scheme panel with the Tag on page 1 (by sex), 2 (tones) or 3 (generations); null when none.
    TPanelKoloru* ZnajdzKontrolke(int schemat, int tag) const;
    // The text (500) or outline (510) panel of scheme group 1 to 4.
    TPanelKoloru* PanelNapisow(int grupa, int tag) const;
    TListaCzcionek* CzcionkaNapisow(int grupa) const { return m_napisy[grupa - 1].Czcionka; }

    QComboBox* AdvComboBoxTypWypelnieniaKolorem;
    QTabWidget* AdvPageControlUstawieniaKolorow;
    QComboBox* RamkaFillTransparent;
    QComboBox* RamkaBorderStyle;
    TPanelKoloru* RamkaBorderColor;
    QPushButton* AdvGlowButton9;
    QPushButton* Button2;
    QMenu* PopupMenu1;

private:
    struct GrupaNapisow {
        TListaCzcionek* Czcionka = nullptr;
        TPanelKoloru* Kolor = nullptr;
        TPanelKoloru* Obrys = nullptr;  // none on the page "Brak"
    };

    QWidget* UtworzPlec();
    QWidget* UtworzTonacje();
    QWidget* UtworzPokolenia();
    QWidget* UtworzNapisy(QWidget* parent, int grupa, bool outline);
    TPanelKoloru* NowyPanel(QWidget* parent, int schemat, int tag);

    std::array<std::map<int, TPanelKoloru*>, 3> m_panele;
    std::array<GrupaNapisow, 4> m_napisy;
    QWidget* m_wierszKrawedzi = nullptr;
};
