#pragma once
// Page of the chart settings window: the person data, the title, the subtitle and the footer.
#include "ui/formustawienia_page.h"

class TUstawieniaNaglowek : public TUstawieniaPage {
    Q_OBJECT
public:
    explicit TUstawieniaNaglowek(TFormUstawienia& form);
};
