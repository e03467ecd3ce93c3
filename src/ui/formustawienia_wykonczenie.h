#pragma once
// The settings window's page "Narożniki": the corner ornament by thumbnail or own file, which corners show,
// their offsets from the inner frame and their size.
#include "ui/formustawienia_kontrolki.h"
#include "ui/formustawienia_page.h"

class QCheckBox;
class TWyborObrazu;

class TUstawieniaWykonczenie : public TUstawieniaPage {
    Q_OBJECT
public:
    explicit TUstawieniaWykonczenie(TFormUstawienia& form);

    std::span<const TControlRow> Rows() const override;
    void AfterLoad() override;
    void AfterStore() override;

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
};
