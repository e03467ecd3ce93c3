#include "ui/formustawienia_kolory.h"

TUstawieniaKolory::TUstawieniaKolory(TFormUstawienia& form) : TUstawieniaPage(form, "AdvTabSheetKolory")
{
    IndexControls();
}
