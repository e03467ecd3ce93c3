#pragma once
// Page of the chart settings window: the corner ornaments: choice, visibility, offsets and size.
#include "ui/formustawienia_page.h"

class TUstawieniaWykonczenie : public TUstawieniaPage {
    Q_OBJECT
public:
    explicit TUstawieniaWykonczenie(TFormUstawienia& form);
};
