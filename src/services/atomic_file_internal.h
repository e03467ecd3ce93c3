#pragma once
// What the atomic writer takes from the system and a test may stand in for: the sync of the new content and the
// random letters of a temporary name. Only tests set these; the program always runs with the system's own.
#include <QByteArray>

namespace atomic_file_internal {

using SyncFunction = int (*)(int fd);
using NameLettersFunction = QByteArray (*)();

// ::fsync unless a test put another in place.
extern SyncFunction gSync;
// The random part of the next temporary name; null takes it from the system's random generator.
extern NameLettersFunction gNameLetters;

} // namespace atomic_file_internal
