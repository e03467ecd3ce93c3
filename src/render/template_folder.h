#pragma once

#include <QString>

// The folder of the built-in template pictures: Templates/ beside the program when it is there (a build tree),
// else the installed data folder. Ends in "/".
QString BuiltInTemplatesFolder();
