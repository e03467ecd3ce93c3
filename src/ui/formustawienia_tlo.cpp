#include "ui/formustawienia_tlo.h"

TUstawieniaTlo::TUstawieniaTlo(TFormUstawienia& form) : TUstawieniaPage(form, "AdvTabSheetTlo")
{
    IndexControls();
}
