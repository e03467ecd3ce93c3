/*
 * Makes and removes the program-wide objects and the windows kept in global pointers.
 * CreateProgramObjects makes the project and the view, and calls ImportykStartup, only where their
 * pointers are null; it always creates the renderer, then links the database to the photo
 * questions and sets the slow download hook. DestroyProgramObjects takes these down again.
 * CreateWindows makes the main window and gives it the seven others as children, so DestroyWindows
 * deletes one window and clears all eight pointers.
 */
#include "ui/programstart.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "genealogy/yk_baza.h"
#include "project/tq_trivoletprojekt.h"
#include "ui/chartrenderer.h"
#include "render/tq_view.h"
#include "services/http_manager.h"
#include "ui/formedycjadanychsingle.h"
#include "ui/formlistaosobxq.h"
#include "ui/formmanager.h"
#include "ui/formoprogramie.h"
#include "ui/formpicturescaler.h"
#include "ui/formstartprogram.h"
#include "ui/formustawienia.h"
#include "ui/formzleceniewydruku.h"
#include "ui/pobieraniezdjec.h"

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
    // Set on each call, also when the database already existed.
    gBazaYK->Pytania = &PhotoQuestions();
    gHttpSlowDownload = CzekajNaPobranieZdjecia;
}

void DestroyProgramObjects()
{
    gHttpSlowDownload = nullptr;
    delete gTrivoletView;
    gTrivoletView = nullptr;
    ChartRenderer::Destroy();
    delete gTrivoletProjekt;
    gTrivoletProjekt = nullptr;
    ImportykShutdown();
}

bool InstallQtTranslation()
{
    // A QPointer turns null once its translator is deleted, for instance with the application, so
    // a later call installs a new one.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    // Polish whatever the system's language: the program's own texts are Polish only.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // A translator that failed to load or install is deleted at once, not left as a child of
        // the application.
        delete translator;
        return false;
    }
    installed = translator;
    return true;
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
    // The seven windows went with their parent, so their pointers are cleared too and never
    // dangle.
    FormManager = nullptr;
    FormUstawienia = nullptr;
    FormOProgramie = nullptr;
    FormEdycjaDanychSingle = nullptr;
    FormStartProgram = nullptr;
    FormListaOsobXQ = nullptr;
    FormZlecenieWydruku = nullptr;
    FormPictureScaler = nullptr;
}
