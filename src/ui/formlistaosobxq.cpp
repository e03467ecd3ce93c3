#include "ui/formlistaosobxq.h"

TFormListaOsobXQ::TFormListaOsobXQ(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Wybierz osobę"));
    resize(800, 600);
}

