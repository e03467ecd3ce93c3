#pragma once
// The settings window's page "Tło strony": the page background's gradient with its preview, the motif by
// thumbnail or own file, its placement, and the layer over it.
#include "ui/formustawienia_kontrolki.h"
#include "ui/formustawienia_page.h"

class QRadioButton;
class TWyborObrazu;

// The preview box of the background gradient.
class TPodgladTla : public QWidget {
    Q_OBJECT
public:
    TPodgladTla(class TUstawieniaTlo* page, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TUstawieniaTlo* m_page;
};

class TUstawieniaTlo : public TUstawieniaPage {
    Q_OBJECT
public:
    explicit TUstawieniaTlo(TFormUstawienia& form);

    std::span<const TControlRow> Rows() const override;
    void AfterLoad() override;
    void AfterStore() override;

    void AdvOfficeRadioButtonTloZdjcieRozciagnijClick();
    // This page's half of the shared list handler: the layer colour and visibility follow "tak".
    void RamkaBorderStyleChange();

    TPanelKolor* PanelKolor1;
    TPanelKolor* PanelKolor2;
    QComboBox* AdvComboBoxTloGradientType;
    TPodgladTla* PaintBox1;
    TWyborObrazu* Motyw;
    QRadioButton* AdvOfficeRadioButtonTloZdjcieRozciagnij;  // "Dopasuj do strony"
    QRadioButton* AdvOfficeRadioButtonTloZdjecieDopasuj;    // "Dopasuj proporcjonalnie i wyrównaj"
    QComboBox* AdvComboBoxTloZdjecieWyrownanie;
    TPoleLiczby* AdvEditTloZdjecieMarginLeft;
    TPoleLiczby* AdvEditTloZdjecieMarginRight;
    TPoleLiczby* AdvEditTloZdjecieMarginTop;
    TPoleLiczby* AdvEditTloZdjecieMarginBottom;
    QComboBox* ZdjecieWarstwa;
    TPanelKolor* ZdjecieWarstwaKolor;
    QComboBox* ZdjecieWarstwaWidocznosc;

private:
    QWidget* UtworzKolory();
    QWidget* UtworzPolozenie();
    QWidget* m_wierszWyrownania = nullptr;
    QWidget* m_wierszWidocznosci = nullptr;
};
