#pragma once
// The settings window's page "Trivolet - ogólne": fan geometry, the fan's caption, its background band and
// finish, and the print frame with its validation.
#include "ui/formustawienia_kontrolki.h"
#include "ui/formustawienia_page.h"

class QCheckBox;
class QComboBox;
class QMenu;
class QToolButton;

class TUstawieniaParametry : public TUstawieniaPage {
    Q_OBJECT
public:
    explicit TUstawieniaParametry(TFormUstawienia& form);

    std::span<const TControlRow> Rows() const override;
    void AfterLoad() override;
    // The frame sizes: false, with the message shown and the field corrected, when one is wrong.
    bool Validate() override;
    void AfterStore() override;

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
    TPoleRozmiaru* NapisRozmiar;
    QToolButton* NapisBold;
    QToolButton* NapisItalic;
    TPanelKolor* NapisObrys;
    TPanelKolor* NapisWypelnienie;
    QComboBox* AdvComboBoxPokolenia;
    QCheckBox* AdvOfficeCheckBoxObwodkaPokaz;
    QCheckBox* AdvOfficeCheckBoxObwodkaObrys;
    QComboBox* AdvComboBoxTrivoletTloWidocznosc;
    TPanelKolor* PanelObwodkaWypelnienie;
    TPanelKolor* PanelObwodkaLinia;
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
    QWidget* UtworzOpis();
    QWidget* UtworzTlo();
    QWidget* UtworzWymiary();
    void NazwijKontrolki();

    QWidget* m_wierszWidocznosci = nullptr;  // the visibility list with its label, shown with the fill
};

// The dimension help page on the maker's web server.
QString PomocWymiarowaniaUrl();
