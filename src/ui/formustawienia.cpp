#include "ui/formustawienia.h"

TFormUstawienia::TFormUstawienia(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ustawienia"));
    resize(760, 560);
}

void TFormUstawienia::WczytajDanePrzodkow(QObject*)
{
    // The ancestor placement is not built yet: the project stays as it is.
    Zastosowano = false;
}
