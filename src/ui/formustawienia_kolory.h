#pragma once
// Page of the chart settings window: the colour page: fill kind, frame visibility and border, the three colour schemes.
#include "ui/formustawienia_page.h"

class TUstawieniaKolory : public TUstawieniaPage {
    Q_OBJECT
public:
    explicit TUstawieniaKolory(TFormUstawienia& form);
};
