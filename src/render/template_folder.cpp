#include "render/template_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString BuiltInTemplatesFolder()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Templates"));
#ifdef VELTRANA_TEMPLATES_INSTALL_DIR
    if (!QFileInfo(beside).isDir())
        return QDir(QStringLiteral(VELTRANA_TEMPLATES_INSTALL_DIR)).absolutePath() + QLatin1Char('/');
#endif
    return beside + QLatin1Char('/');
}
