/*
 * Program entry: creates the application, its objects and its windows, runs the event loop with
 * the main window maximized, then tears everything down.
 */
#include <QApplication>
#include <QScreen>
#include <exception>

#include "services/globalneunit.h"
#include "ui/formmanager.h"
#include "ui/programstart.h"
#include "ui/tuidialogs.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(gProgramTitle);
    InstallQtTranslation();
    int result = 0;
    try {
        CreateProgramObjects();
        CreateWindows();
        // Without a window manager "maximized" means nothing: start at the screen's size anyway.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            FormManager->resize(screen->availableGeometry().size());
        FormManager->showMaximized();
        // result stays 0 when an exception ends startup or the event loop early.
        result = app.exec();
    } catch (const std::exception& error) {
        UiDialogs().Message(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        UiDialogs().Message(QString());
    }
    // Reached after a normal exit and after a caught exception alike; windows go before program
    // objects.
    DestroyWindows();
    DestroyProgramObjects();
    return result;
}
