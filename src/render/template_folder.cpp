/*
 * Finds the template folder: Templates beside the program, or, when
 * VELTRANA_TEMPLATES_FROM_PROGRAM is defined and that folder is missing, that path under the
 * program folder.
 */
#include "render/template_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString BuiltInTemplatesFolder()
{
    return BuiltInTemplatesFolder(QCoreApplication::applicationDirPath());
}

QString BuiltInTemplatesFolder(const QString& programFolder)
{
    const QDir program(programFolder);
    const QString beside = program.filePath(QStringLiteral("Templates"));
#ifdef VELTRANA_TEMPLATES_FROM_PROGRAM
    if (!QFileInfo(beside).isDir())
        return QDir::cleanPath(program.filePath(QStringLiteral(VELTRANA_TEMPLATES_FROM_PROGRAM))) + QLatin1Char('/');
#endif
    // Every result ends in a slash.
    return beside + QLatin1Char('/');
}
