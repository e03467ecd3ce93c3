#pragma once
// Program-wide folders, settings-file paths, version, title and user preferences, plus the Multimedia
// store in which placed person photos are kept once under the SHA-256 of their content.

#include <QString>

extern const QString gProgramTitle;           // "Veltrana"
extern QString gFormatPrefiksDataUrGlobal;    // birth-date sign, "*"
extern QString gFormatPrefiksDataZgGlobal;    // death-date sign, U+2020
extern QString gWersja;                       // "1.3.1.0" once the main window is built
extern QString gAppDataPath;                  // ends in "/"
extern QString gYKIniFile;
extern QString gIniFile;
extern QString gDocumentsPath;                // ends in "/"
extern QString gDokumentyPathS;               // templates
extern QString gDokumentyPathP;               // projects
extern QString gDokumentyPathE;               // export
extern QString gDownloadPath;
extern QString gMultimediaPath;
extern QString gPlikYK;                       // default genealogy data file
extern QString gFormatDatyGlobal;
extern bool gSprawdzNowaWersja;
extern bool gImportYKGedcomZmienTytul;
extern bool gImportYKGedcomUzyjRodowego;
extern bool gPokazOknoStart;

// Hosts of the maker's servers; settings so that they can be changed without a new build.
extern QString gPrintServerHost;              // print orders over https
extern QString gWebServerHost;                // version query and update page
extern QString gHelpServerHost;               // online help over https

// Built-in passwords, as settings with their built-in default: the cipher of the template pictures and the
// owner password of exported PDF files.
extern QString gTemplatePassphrase;
extern QString gPdfOwnerPassword;
inline constexpr char kDefaultPdfOwnerPassword[] = "qwpk__!@t!@!@+!@+3*~%415293";

extern const QString kDefaultPrintServerHost;
extern const QString kDefaultWebServerHost;
extern const QString kDefaultHelpServerHost;

// The per-user folders as Linux has them: the XDG config folder and the XDG documents folder
// (the home folder when there is none).
QString UserAppDataFolder();
QString UserDocumentsFolder();

// Fills the folder variables from the two user folders: gYKIniFile, gAppDataPath, gIniFile, gDocumentsPath,
// the templates, projects, export, download and Multimedia folders.
void SetProgramFolders(const QString& appDataFolder, const QString& documentsFolder);

// The working folder for temporary pictures: gDocumentsPath + "Temp/".
QString ProgramTempPath();

// Creates the working folder, gAppDataPath, gDocumentsPath and the five folders under it, in that order.
// Returns false when any of them could not be made.
bool CreateProgramFolders();

// gMultimediaPath joined with a stored name.
QString MultimediaFilePath(const QString& name);

// SHA-256 of the whole file as 64 lower-case hexadecimal characters; empty when it cannot be read.
QString FileSha256Hex(const QString& file);

// Copies a photo into the Multimedia folder under its content's SHA-256 and its extension, reusing a file
// already stored under that name. Returns the stored name, or empty text when nothing could be stored
// (unreadable source, failed copy); the caller then leaves the photo field as it was.
QString MultimediaStorePhoto(const QString& sourceFile);
// The file a stored photo was copied from in this run, so that messages name the file the user knows; empty
// when it was stored in an earlier run.
QString MultimediaPhotoSource(const QString& storedName);
