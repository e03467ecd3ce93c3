#include "services/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>

TWaitCursor::TWaitCursor()
{
    // Tools run with a plain core application, which has no cursor.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        shown_ = true;
    }
}

TWaitCursor::~TWaitCursor()
{
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}
