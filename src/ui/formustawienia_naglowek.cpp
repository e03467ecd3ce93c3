#include "ui/formustawienia_naglowek.h"

TUstawieniaNaglowek::TUstawieniaNaglowek(TFormUstawienia& form) : TUstawieniaPage(form, "AdvTabSheetNaglowek")
{
    IndexControls();
}
