#pragma once
// The settings window's page "Tło strony": the page background's gradient with its preview, the motif by
// thumbnail or own file, its placement, and the layer over it.
#include <QWidget>

#include "ui/formustawienia_kontrolki.h"

class QRadioButton;
class TWyborObrazu;

// The preview box of the background gradient.
class TPodgladTla : public QWidget {
    Q_OBJECT
public:
    TPodgladTla(class TStronaTlo* page, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TStronaTlo* m_page;
};

class TStronaTlo : public QWidget {
    Q_OBJECT
public:
    explicit TStronaTlo(QWidget* parent = nullptr);

    void Wczytaj(TQ_TrivoletProjekt& projekt);
    void Zapisz(TQ_TrivoletProjekt& projekt);

    void AdvOfficeRadioButtonTloZdjcieRozciagnijClick();
    // This page's half of the shared list handler: the layer colour and visibility follow "tak".
    void RamkaBorderStyleChange();

    TPanelKoloru* PanelKolor1;
    TPanelKoloru* PanelKolor2;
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
    TPanelKoloru* ZdjecieWarstwaKolor;
    QComboBox* ZdjecieWarstwaWidocznosc;

private:
    QWidget* UtworzKolory();
    QWidget* UtworzPolozenie();
    void UtworzTabele();

    TTabelaKontrolek m_tabela;
    QWidget* m_wierszWyrownania = nullptr;
    QWidget* m_wierszWidocznosci = nullptr;
};
