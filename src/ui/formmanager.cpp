#include "ui/formmanager.h"

TFormManager::TFormManager(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Nowy projekt - Veltrana"));
    resize(1200, 800);
}
