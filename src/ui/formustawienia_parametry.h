#pragma once
// Page of the chart settings window: the general page: angle, generations, captions, fan background, finish, layout, frame sizes and margins.
#include "ui/formustawienia_page.h"

class TUstawieniaParametry : public TUstawieniaPage {
    Q_OBJECT
public:
    explicit TUstawieniaParametry(TFormUstawienia& form);
};
