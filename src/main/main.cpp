#include <QApplication>

#include "ui/formmanager.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrana"));
    TFormManager manager;
    manager.show();
    return app.exec();
}
