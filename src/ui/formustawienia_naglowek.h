#pragma once
// The settings window's page "Dane osób, tytuł i stopka": the three header lines (title, subtitle, footer)
// and what the person cells show.
#include <array>

#include "ui/formustawienia_kontrolki.h"
#include "ui/formustawienia_page.h"

class QCheckBox;
class QToolButton;

class TUstawieniaNaglowek : public TUstawieniaPage {
    Q_OBJECT
public:
    explicit TUstawieniaNaglowek(TFormUstawienia& form);

    std::span<const TControlRow> Rows() const override;

    // The controls of one header line (AdvEditNag1Tresc, AdvComboBoxNag1Czcionka, ... for line 1).
    struct Linia {
        QLineEdit* Tresc = nullptr;
        TListaCzcionek* Czcionka = nullptr;
        TPoleRozmiaru* Rozmiar = nullptr;
        QToolButton* Bold = nullptr;
        QToolButton* Italic = nullptr;
        TPanelKolor* Obrys = nullptr;
        TPanelKolor* Wypelnienie = nullptr;
        TPanelKolor* Cien = nullptr;
        QCheckBox* NagCien = nullptr;
        TPoleLiczby* Margin = nullptr;
        QComboBox* Ramka = nullptr;
        TPanelKolor* RamkaKolor = nullptr;
        TPanelKolor* RamkaLinia = nullptr;
    };
    std::array<Linia, 3> Nag;
    QCheckBox* AdvOfficeCheckBoxShowRodowe;
    QComboBox* AdvComboBoxZakresDanych;
    QComboBox* AdvComboBoxPrefiksDataUrProjekt;
    QComboBox* AdvComboBoxPrefiksDataZgProjekt;

private:
    QWidget* UtworzLinie(int line, const QString& caption, const QString& marginLabel);
    QWidget* UtworzDaneOsob();
};
