#pragma once
// The settings window's page "Trivolet - kolorystyka": the fill kind, the three colour schemes with their
// panels and generators, the texts' font and colours per scheme, and the frames' visibility and border.
#include <array>

#include "ui/formustawienia_kontrolki.h"
#include "ui/formustawienia_page.h"

class QMenu;
class QPushButton;
class QTabWidget;
class TQ_Kolory;

class TUstawieniaKolory : public TUstawieniaPage {
    Q_OBJECT
public:
    explicit TUstawieniaKolory(TFormUstawienia& form);

    std::span<const TControlRow> Rows() const override;
    void AfterLoad() override;
    void AfterStore() override;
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
    TPanelKolor* Panel(int schemat, int tag) const;
    // The text (500) or outline (510) panel of scheme group 1 to 4 ("Brak").
    TPanelKolor* PanelNapisow(int grupa, int tag) const;
    TListaCzcionek* CzcionkaNapisow(int grupa) const { return m_czcionki[grupa - 1]; }

    QComboBox* AdvComboBoxTypWypelnieniaKolorem;
    QTabWidget* AdvPageControlUstawieniaKolorow;
    QComboBox* RamkaFillTransparent;
    QComboBox* RamkaBorderStyle;
    TPanelKolor* RamkaBorderColor;
    QPushButton* AdvGlowButton9;
    QPushButton* Button2;
    QMenu* PopupMenu1;

private:
    QWidget* UtworzPlec();
    QWidget* UtworzTonacje();
    QWidget* UtworzPokolenia();
    QWidget* UtworzNapisy(QWidget* parent, int grupa, bool outline);
    TPanelKolor* NowyPanel(QWidget* parent, int tag);

    // The scheme pages AdvTabSheetTyp1 .. 3 and the text groups AdvGroupBoxNapisy1 .. 4 hold the Tags.
    std::array<QWidget*, 3> m_schematy{};
    std::array<QWidget*, 4> m_grupyNapisow{};
    std::array<TListaCzcionek*, 4> m_czcionki{};
};
