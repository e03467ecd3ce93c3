#include "ui/programstart.h"

#include "genealogy/yk_baza.h"
#include "project/tq_trivoletprojekt.h"
#include "ui/chartrenderer.h"
#include "render/tq_view.h"
#include "ui/formedycjadanychsingle.h"
#include "ui/formlistaosobxq.h"
#include "ui/formmanager.h"
#include "ui/formoprogramie.h"
#include "ui/formpicturescaler.h"
#include "ui/formstartprogram.h"
#include "ui/formustawienia.h"
#include "ui/formzleceniewydruku.h"

TFormManager* FormManager = nullptr;
TFormUstawienia* FormUstawienia = nullptr;
TFormOProgramie* FormOProgramie = nullptr;
TFormEdycjaDanychSingle* FormEdycjaDanychSingle = nullptr;
TFormStartProgram* FormStartProgram = nullptr;
TFormListaOsobXQ* FormListaOsobXQ = nullptr;
TFormZlecenieWydruku* FormZlecenieWydruku = nullptr;
TFormPictureScaler* FormPictureScaler = nullptr;

void CreateProgramObjects()
{
    if (!gTrivoletProjekt)
        gTrivoletProjekt = new TQ_TrivoletProjekt;
    ChartRenderer::Create();
    if (!gTrivoletView)
        gTrivoletView = new TQ_View;
    if (!gBazaYK)
        ImportykStartup();
}

void DestroyProgramObjects()
{
    delete gTrivoletView;
    gTrivoletView = nullptr;
    ChartRenderer::Destroy();
    delete gTrivoletProjekt;
    gTrivoletProjekt = nullptr;
    ImportykShutdown();
}

void CreateWindows()
{
    FormManager = new TFormManager;
    FormUstawienia = new TFormUstawienia(FormManager);
    FormOProgramie = new TFormOProgramie(FormManager);
    FormEdycjaDanychSingle = new TFormEdycjaDanychSingle(FormManager);
    FormStartProgram = new TFormStartProgram(FormManager);
    FormListaOsobXQ = new TFormListaOsobXQ(FormManager);
    FormZlecenieWydruku = new TFormZlecenieWydruku(FormManager);
    FormPictureScaler = new TFormPictureScaler(FormManager);
}

void DestroyWindows()
{
    // The other windows are the main window's children.
    delete FormManager;
    FormManager = nullptr;
    FormUstawienia = nullptr;
    FormOProgramie = nullptr;
    FormEdycjaDanychSingle = nullptr;
    FormStartProgram = nullptr;
    FormListaOsobXQ = nullptr;
    FormZlecenieWydruku = nullptr;
    FormPictureScaler = nullptr;
}
