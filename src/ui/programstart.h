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
// The main window first (its constructor reads the settings), then the other seven.
void CreateWindows();
void DestroyWindows();
