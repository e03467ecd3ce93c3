#pragma once
// Page of the chart settings window: the page background: gradient colours, motif and its layer.
#include "ui/formustawienia_page.h"

class TUstawieniaTlo : public TUstawieniaPage {
    Q_OBJECT
public:
    explicit TUstawieniaTlo(TFormUstawienia& form);
};
