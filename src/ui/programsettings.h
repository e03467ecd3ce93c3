#pragma once
// The program settings file (an INI file in the user's config folder): folders, the last project, the default
// data file and the preferences, read once at start and written once at close; and the one value read from
// the Yakronik program's own settings file.
#include <QDate>
#include <QString>

namespace ProgramSettings {

// Reads every key into the program-wide variables; a missing file or key keeps the current value.
// lastProject receives Baza/LastProject. Only a regular file of a few MB is read: a settings file that is a
// device, a pipe, a folder or larger reads as missing. The result says which file was not read and why, for the
// user; empty when both were read or are missing.
QString Read(const QString& iniFile, const QString& ykIniFile, QString& lastProject);
// Writes the keys of the file in their fixed order, whole or not at all; false when the file could not be
// written, errnum (when given) then holding the system's error number (EFBIG when the file would grow past the
// size Read takes: the old file stays). A settings file the user made read-only,
// or one that cannot be read, is left as it is: true, nothing written.
bool Write(const QString& iniFile, const QString& lastProject, const QString& programFile, int* errnum = nullptr);

// Both files are read by the rules of Windows INI files: a text value is what stands after its "=", commas,
// semicolons and backslashes included, without the blanks around it and one pair of enclosing quotes. A write
// replaces only the lines of the keys it sets; every other line stays as it was.

// Dane/Baza of the Yakronik settings file; empty when the file or the key is missing.
QString ReadYKDataFile(const QString& ykIniFile);
// A value of a plain INI text (sections and keys without regard to case); empty when missing.
QString IniTextValue(const QString& text, const QString& section, const QString& key);

// Day numbers of the date-time scale whose day 0 is 30 December 1899.
int DayNumber(const QDate& date);
// Aktualizacja/Sprawdz, the day of the next automatic version check; 0 when missing or unreadable.
int ReadNextCheckDay(const QString& iniFile);
bool WriteNextCheckDay(const QString& iniFile, int day);

// Ogolne/Instalacja, the anonymous identifier of this installation that the print service knows the user by:
// made once from a random UUID and kept in the file. A missing or damaged value is made anew.
QString InstallationId(const QString& iniFile);

} // namespace ProgramSettings
