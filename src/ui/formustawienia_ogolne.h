#pragma once
// The settings window's page "Trivolet - ogólne": fan geometry, the fan's caption, its background band and
// finish, and the print frame with its validation.
#include <QWidget>

#include "ui/formustawienia_kontrolki.h"

class QCheckBox;
class QComboBox;
class QMenu;
class QSpinBox;
class QToolButton;

class TStronaOgolne : public QWidget {
    Q_OBJECT
public:
    explicit TStronaOgolne(QWidget* parent = nullptr);

    void Wczytaj(TQ_TrivoletProjekt& projekt);
    // Checks the frame sizes first: false, with the message shown and the field corrected, when one is wrong.
    bool SprawdzWymiary();
    void Zapisz(TQ_TrivoletProjekt& projekt);

    void AdvOfficeCheckBoxObwodkaPokazClick();
    void AdvComboBoxLiczbaPokolenChange();
    void SpeedButtonWstawRozmiarStronyClick();
    // Sets both frames to the format of a popup item's caption.
    void WstawCustomFormat(const QString& caption);
    void SpeedButton3Click();

    QComboBox* AdvComboBoxKat;
    QComboBox* AdvComboBoxLiczbaPokolen;
    TPoleLiczby* AdvEditOdstepPokolenia;
    TPoleLiczby* AdvEditKatPomiedzyWycinki;
    QComboBox* AdvComboBoxTQType;
    QLineEdit* AdvEditNapisZeStronyOjca;
    QLineEdit* AdvEditNapisZeStronyMatki;
    TListaCzcionek* NapisCzcionka;
    QSpinBox* NapisRozmiar;
    QToolButton* NapisBold;
    QToolButton* NapisItalic;
    TPanelKoloru* NapisObrys;
    TPanelKoloru* NapisWypelnienie;
    QComboBox* AdvComboBoxPokolenia;
    QCheckBox* AdvOfficeCheckBoxObwodkaPokaz;
    QCheckBox* AdvOfficeCheckBoxObwodkaObrys;
    QComboBox* AdvComboBoxTrivoletTloWidocznosc;
    TPanelKoloru* PanelObwodkaWypelnienie;
    TPanelKoloru* PanelObwodkaLinia;
    QComboBox* AdvComboBoxTrivoletZakonczenie;
    QCheckBox* AdvOfficeCheckBoxUkryjDaty;
    QCheckBox* AdvOfficeCheckBoxUkryjPusteRamki;
    TPoleLiczby* KartkaWidth;
    TPoleLiczby* KartkaHeight;
    TPoleLiczby* KartkaInnerWidth;
    TPoleLiczby* KartkaInnerHeight;
    TPoleLiczby* AdvEditMarginLeft;
    TPoleLiczby* AdvEditMarginRight;
    TPoleLiczby* AdvEditMarginTop;
    TPoleLiczby* AdvEditMarginBottom;
    QToolButton* SpeedButtonWstawRozmiarStrony;
    QToolButton* SpeedButton3;
    QMenu* PopupMenuWstawRozmiarStrony;

private:
    void UtworzTabele();
    QWidget* UtworzOpis();
    QWidget* UtworzTlo();
    QWidget* UtworzWymiary();

    TTabelaKontrolek m_tabela;
    QWidget* m_wierszWidocznosci = nullptr;  // the visibility list with its label, shown with the fill
};

// The dimension help page on the maker's web server.
QString PomocWymiarowaniaUrl();
