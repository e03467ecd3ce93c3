#pragma once
// The settings window's page "Narożniki": the corner ornament by thumbnail or own file, which corners show,
// their offsets from the inner frame and their size.
#include <QWidget>

#include "ui/formustawienia_kontrolki.h"

class QCheckBox;
class TWyborObrazu;

class TStronaNarozniki : public QWidget {
    Q_OBJECT
public:
    explicit TStronaNarozniki(QWidget* parent = nullptr);

    void Wczytaj(TQ_TrivoletProjekt& projekt);
    void Zapisz(TQ_TrivoletProjekt& projekt);

    TWyborObrazu* Naroznik;
    QCheckBox* AdvOfficeCheckBoxLG;
    QCheckBox* AdvOfficeCheckBoxPG;
    QCheckBox* AdvOfficeCheckBoxLD;
    QCheckBox* AdvOfficeCheckBoxPD;
    TPoleLiczby* AdvEditNaroznikLeft;
    TPoleLiczby* AdvEditNaroznikRight;
    TPoleLiczby* AdvEditNaroznikTop;
    TPoleLiczby* AdvEditNaroznikBottom;
    TPoleLiczby* AdvEditNaroznikSzerokosc;
    TPoleLiczby* AdvEditNaroznikWysokosc;

private:
    TTabelaKontrolek m_tabela;
};
