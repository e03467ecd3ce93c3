#pragma once
// The program's windows and program-wide objects, made once at start in a fixed order and kept to the end.

class TFormManager;
class TFormUstawienia;
class TFormOProgramie;
class TFormEdycjaDanychSingle;
class TFormStartProgram;
class TFormListaOsobXQ;
class TFormZlecenieWydruku;
class TFormPictureScaler;

extern TFormManager* FormManager;
extern TFormUstawienia* FormUstawienia;
extern TFormOProgramie* FormOProgramie;
extern TFormEdycjaDanychSingle* FormEdycjaDanychSingle;
extern TFormStartProgram* FormStartProgram;
extern TFormListaOsobXQ* FormListaOsobXQ;
extern TFormZlecenieWydruku* FormZlecenieWydruku;
extern TFormPictureScaler* FormPictureScaler;

// The project, the renderer, the preview view and the genealogy database.
void CreateProgramObjects();
void DestroyProgramObjects();
// Qt's own dialogs and standard buttons in Polish, as the rest of the program; false when Qt's Polish file is
// missing. Dates and numbers keep the system's formats.
bool InstallQtTranslation();
// The main window first (its constructor reads the settings), then the other seven.
void CreateWindows();
void DestroyWindows();
