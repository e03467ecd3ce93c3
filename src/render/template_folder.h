#pragma once

#include <QString>

// The folder of the built-in template pictures: Templates/ beside the program when it is there (a build tree),
// else the store installed with the program, found from the program's own folder. Ends in "/".
QString BuiltInTemplatesFolder();
// The same for a program standing in programFolder.
QString BuiltInTemplatesFolder(const QString& programFolder);
