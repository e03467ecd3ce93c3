#include "ui/formpicturescaler.h"

TFormPictureScaler::TFormPictureScaler(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dopasowywanie zdjęcia"));
    resize(845, 610);
}

