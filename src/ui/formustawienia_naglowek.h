#pragma once
// The settings window's page "Dane osób, tytuł i stopka": the three header lines (title, subtitle, footer)
// and what the person cells show.
#include <QWidget>
#include <array>

#include "ui/formustawienia_kontrolki.h"

class QCheckBox;
class QSpinBox;
class QToolButton;

class TStronaNaglowek : public QWidget {
    Q_OBJECT
public:
    explicit TStronaNaglowek(QWidget* parent = nullptr);

    void Wczytaj(TQ_TrivoletProjekt& projekt);
    void Zapisz(TQ_TrivoletProjekt& projekt);

    // The controls of one header line (AdvEditNag1Tresc, AdvComboBoxNag1Czcionka, ... for line 1).
    struct Linia {
        QLineEdit* Tresc = nullptr;
        TListaCzcionek* Czcionka = nullptr;
        QSpinBox* Rozmiar = nullptr;
        QToolButton* Bold = nullptr;
        QToolButton* Italic = nullptr;
        TPanelKoloru* Obrys = nullptr;
        TPanelKoloru* Wypelnienie = nullptr;
        TPanelKoloru* Cien = nullptr;
        QCheckBox* NagCien = nullptr;
        TPoleLiczby* Margin = nullptr;
        QComboBox* Ramka = nullptr;
        TPanelKoloru* RamkaKolor = nullptr;
        TPanelKoloru* RamkaLinia = nullptr;
    };
    std::array<Linia, 3> Nag;
    QCheckBox* AdvOfficeCheckBoxShowRodowe;
    QComboBox* AdvComboBoxZakresDanych;
    QComboBox* AdvComboBoxPrefiksDataUrProjekt;
    QComboBox* AdvComboBoxPrefiksDataZgProjekt;

private:
    QWidget* UtworzLinie(int line, const QString& caption, const QString& marginLabel);
    QWidget* UtworzDaneOsob();

    TTabelaKontrolek m_tabela;
};
