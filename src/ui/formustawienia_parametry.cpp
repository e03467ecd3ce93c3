#include "ui/formustawienia_parametry.h"

TUstawieniaParametry::TUstawieniaParametry(TFormUstawienia& form) : TUstawieniaPage(form, "AdvTabSheetParametry")
{
    IndexControls();
}
