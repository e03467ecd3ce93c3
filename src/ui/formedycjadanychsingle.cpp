#include "ui/formedycjadanychsingle.h"

TFormEdycjaDanychSingle::TFormEdycjaDanychSingle(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edycja danych"));
    resize(527, 389);
}

