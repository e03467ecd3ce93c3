#include "ui/formustawienia_wykonczenie.h"

TUstawieniaWykonczenie::TUstawieniaWykonczenie(TFormUstawienia& form) : TUstawieniaPage(form, "AdvTabSheetWykonczenie")
{
    IndexControls();
}
