#include "ui/formzleceniewydruku.h"

TFormZlecenieWydruku::TFormZlecenieWydruku(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Zamówienie wydruku"));
    resize(640, 480);
}

