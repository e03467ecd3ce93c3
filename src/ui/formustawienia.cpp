/*
 * Builds the settings dialog from a fixed page table and drives it by a mode number from 1 to 7.
 * The mode picks which tabs are visible, the caption, the tab the window opens on and whether "OK"
 * and "Zastosuj" show. Every page is created once in the constructor. On each showing,
 * FormActivate loads the project and preferences into the pages, and done clears its guard so the
 * next showing loads again. Storing writes the preference pages first, then checks every project
 * page before any project page writes, and the main window is asked to apply through the form
 * manager.
 */
#include "ui/formustawienia.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "genealogy/przodkowie.h"
#include "services/globalneunit.h"
#include "ui/formmanager.h"
#include "ui/formustawienia_import.h"
#include "ui/formustawienia_kolory.h"
#include "ui/formustawienia_naglowek.h"
#include "ui/formustawienia_parametry.h"
#include "ui/formustawienia_pref.h"
#include "ui/formustawienia_tlo.h"
#include "ui/formustawienia_wykonczenie.h"
#include "ui/programstart.h"
#include "ui/przodkowiepytania.h"
#include "ui/tuidialogs.h"

namespace {

constexpr unsigned ModeBit(int mode)
{
    return 1u << mode;
}

// Example: mode 3 gives bit 8, which is in this mask, so all five project pages show in modes 2,
// 3, 4, 5 and 7; these modes differ only in the tab the window opens on.
constexpr unsigned kProjectModes = ModeBit(2) | ModeBit(3) | ModeBit(4) | ModeBit(5) | ModeBit(7);
// Modes that show the program's title as caption, and the one without "OK" and "Zastosuj".
constexpr unsigned kTitleModes = ModeBit(1) | ModeBit(6);
constexpr int kImportMode = 1;
constexpr int kPreferencesMode = 6;

template <class Page>
TUstawieniaPage* MakePage(TFormUstawienia& form)
{
    return new Page(form);
}

// The pages in tab order: the class, the tab caption and the modes that show it.
struct TPageRow {
    TUstawieniaPage* (*Make)(TFormUstawienia&);
    const char* Caption;
    unsigned Modes;
};

// Row order is tab order and also the index into m_strony, so ShowsPage and kModePage address a
// page by its position here; a row inserted before another shifts the indices kModePage holds.
constexpr TPageRow kPages[] = {
    {MakePage<TUstawieniaImport>, "Dane przodków", ModeBit(kImportMode)},
    {MakePage<TUstawieniaParametry>, "Trivolet - ogólne", kProjectModes},
    {MakePage<TUstawieniaKolory>, "Trivolet - kolorystyka", kProjectModes},
    {MakePage<TUstawieniaTlo>, "Tło strony", kProjectModes},
    {MakePage<TUstawieniaWykonczenie>, "Narożniki", kProjectModes},
    {MakePage<TUstawieniaNaglowek>, "Dane osób, tytuł i stopka", kProjectModes},
    {MakePage<TUstawieniaPref>, "Preferencje", ModeBit(kPreferencesMode)},
};

// The page each mode opens on, as an index of kPages.
constexpr int kModePage[] = {-1, 0, 1, 3, 4, 5, 6, 2};

// Modes outside 1 .. 7, including the initial 0, show no page, and the range test keeps the shift
// in ModeBit within the mask's bits. Example: mode 6 with page 6 gives true; mode 6 with page 1
// gives false.
bool ShowsPage(int mode, int page)
{
    return mode >= 1 && mode <= 7 && (kPages[page].Modes & ModeBit(mode)) != 0;
}

} // namespace

TFormUstawienia::TFormUstawienia(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormUstawienia"));
    setWindowTitle(QStringLiteral("Ustawienia"));

    AdvPageControlTabs = new QTabWidget(this);
    AdvPageControlTabs->setObjectName(QStringLiteral("AdvPageControlTabs"));
    // Every page is built whatever the mode, so Strona<T>() can find any page later; m_strony and
    // the tabs grow in step and share indices.
    for (const TPageRow& row : kPages) {
        TUstawieniaPage* page = row.Make(*this);
        m_strony.push_back(page);
        AdvPageControlTabs->addTab(page, QString::fromUtf8(row.Caption));
    }

    auto makeButton = [this](const char* name, const char* caption) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumWidth(100);
        return button;
    };
    AdvGlowButtonOK = makeButton("AdvGlowButtonOK", "OK");
    AdvGlowButtonZastosuj = makeButton("AdvGlowButtonZastosuj", "Zastosuj");
    AdvGlowButtonAnuluj = makeButton("AdvGlowButtonAnuluj", "Zamknij");
    // Only "Zastosuj" is the default button, so Enter applies without closing, and the other two
    // never take over Enter when they have focus.
    AdvGlowButtonOK->setAutoDefault(false);
    AdvGlowButtonAnuluj->setAutoDefault(false);
    AdvGlowButtonZastosuj->setDefault(true);
    connect(AdvGlowButtonOK, &QPushButton::clicked, this, &TFormUstawienia::AdvGlowButtonOKClick);
    connect(AdvGlowButtonZastosuj, &QPushButton::clicked, this, &TFormUstawienia::AdvGlowButtonZastosujClick);
    connect(AdvGlowButtonAnuluj, &QPushButton::clicked, this, &TFormUstawienia::AdvGlowButtonAnulujClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AdvGlowButtonOK);
    buttons->addWidget(AdvGlowButtonZastosuj);
    buttons->addWidget(AdvGlowButtonAnuluj);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AdvPageControlTabs, 1);
    layout->addLayout(buttons);
}

std::vector<TUstawieniaPage*> TFormUstawienia::WidoczneStrony() const
{
    std::vector<TUstawieniaPage*> pages;
    for (size_t i = 0; i < m_strony.size(); ++i) {
        if (ShowsPage(Tryb, static_cast<int>(i)))
            pages.push_back(m_strony[i]);
    }
    return pages;
}

TUstawieniaPage* TFormUstawienia::AktywnaStrona() const
{
    // Null when the current tab is not a page, as when no tab is current.
    return dynamic_cast<TUstawieniaPage*>(AdvPageControlTabs->currentWidget());
}

void TFormUstawienia::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormUstawienia::done(int result)
{
    // The guard is cleared before the base closes the dialog, so the next showing reloads the
    // controls from the project; OK, "Zamknij" and Escape all pass through done.
    FormClose();
    QDialog::done(result);
}

void TFormUstawienia::FormActivate()
{
    // Qt can send another show event while the dialog stays open, as after restoring it from
    // minimized; the guard keeps that from reloading the controls and discarding the user's edits.
    if (m_aktywowano)
        return;
    // Modes 1 and 6 get the program's title; every other value, including one out of range, gets
    // "Ustawienia".
    const bool titleMode = Tryb >= 1 && Tryb <= 7 && (kTitleModes & ModeBit(Tryb)) != 0;
    setWindowTitle(titleMode ? gProgramTitle : QStringLiteral("Ustawienia"));
    for (size_t i = 0; i < m_strony.size(); ++i)
        AdvPageControlTabs->setTabVisible(static_cast<int>(i), ShowsPage(Tryb, static_cast<int>(i)));
    // Example: mode 3 opens kPages[3], "Tło strony"; mode 7 opens index 2, the colours.
    if (Tryb >= 1 && Tryb <= 7)
        AdvPageControlTabs->setCurrentIndex(kModePage[Tryb]);
    // Controls are loaded before Activated, so each page's Activated runs on the loaded values.
    WczytajUstawienia();
    for (TUstawieniaPage* page : m_strony)
        page->Activated();
    // In import mode only "Zamknij" remains; the import page writes the project through its own
    // "Importuj dane" button.
    AdvGlowButtonOK->setVisible(Tryb != kImportMode);
    AdvGlowButtonZastosuj->setVisible(Tryb != kImportMode);
    // Sized last, once the visible tabs and the loaded contents are known.
    DopasujRozmiar();
    m_aktywowano = true;
}

void TFormUstawienia::DopasujRozmiar()
{
    // The pages the mode hides take no room: the window is as large as its own pages need.
    for (size_t i = 0; i < m_strony.size(); ++i) {
        const bool shown = ShowsPage(Tryb, static_cast<int>(i));
        m_strony[i]->setSizePolicy(shown ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                   shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    AdvPageControlTabs->updateGeometry();
    // The layout is recomputed here so that sizeHint below already leaves out the pages just set
    // to Ignored.
    layout()->invalidate();
    layout()->activate();
    // expandedTo keeps the window at least at its minimum size when the hint is smaller.
    resize(sizeHint().expandedTo(minimumSizeHint()));
    // Each mode has its own size: the window is centred over the main window again, as at its first showing.
    adjustPosition(parentWidget());
}

void TFormUstawienia::FormClose()
{
    m_aktywowano = false;
}

void TFormUstawienia::WczytajUstawienia()
{
    for (TUstawieniaPage* page : m_strony) {
        // Without a project only preference pages load, and each of them is passed the null
        // project.
        if (!Projekt && !page->Preferences())
            continue;
        page->LoadRows(Projekt);
        page->AfterLoad();
    }
    // Freshly loaded controls hold no applied change yet.
    Zastosowano = false;
}

bool TFormUstawienia::ZapiszUstawienia()
{
    // Preferences are stored first and in every mode, even when the project is missing or a later
    // check fails.
    for (TUstawieniaPage* page : m_strony) {
        if (!page->Preferences())
            continue;
        page->BeforeStore();
        page->StoreRows(Projekt);
        page->AfterStore();
    }
    // Preferences mode stops here and reports success whatever the project state.
    if (Tryb == kPreferencesMode)
        return true;
    // Without a project the result is false, so "OK" leaves the window open.
    if (!Projekt)
        return false;
    // All project pages are checked before any of them stores, so one failing page leaves the
    // whole project unchanged.
    for (TUstawieniaPage* page : m_strony) {
        if (!page->Preferences() && !page->Validate())
            return false;
    }
    for (TUstawieniaPage* page : m_strony) {
        if (page->Preferences())
            continue;
        page->BeforeStore();
        page->StoreRows(Projekt);
        page->AfterStore();
    }
    Zastosowano = true;
    return true;
}

void TFormUstawienia::AdvGlowButtonOKClick()
{
    // A false result keeps the window open with the user's edits.
    if (ZapiszUstawienia())
        accept();
}

void TFormUstawienia::AdvGlowButtonZastosujClick()
{
    // The main window is asked to apply whatever this returns; Zastosowano, set only by a full
    // store, is cleared after the request.
    ZapiszUstawienia();
    ZastosujWOknieGlownym();
    Zastosowano = false;
}

void TFormUstawienia::AdvGlowButtonAnulujClick()
{
    reject();
}

void TFormUstawienia::ZastosujWOknieGlownym()
{
    // Only the instance registered as FormUstawienia reaches the main window; any other instance
    // changes only its project.
    if (FormManager && FormUstawienia == this)
        FormManager->ZastosujUstawienia();
}

void TFormUstawienia::WczytajDanePrzodkow(QObject* sender)
{
    // Without a project or a loaded database nothing happens and no message is shown.
    if (!Projekt || !gBazaYK)
        return;
    // The import page always exists, since the constructor builds every row of kPages.
    const TUstawieniaImport& page = *Strona<TUstawieniaImport>();
    TQ_ImportPrzodkow import;
    if (sender) {
        import.PlikYK = page.AdvEditPlikYK->text();
        import.ProbantOpis = page.AdvEditProbant->text();
    } else {
        // The command line: the file and the proband are the project's own.
        import.PlikYK = Projekt->PlikYK;
        import.ProbantOpis = Projekt->ProbantOpis;
        // On the command line path the form also takes the project's proband, so the import looks
        // for the same person the project names.
        ProbantID = Projekt->ProbantID;
        ProbantXref = Projekt->ProbantXref;
    }
    import.ProbantID = ProbantID;
    import.ProbantXref = ProbantXref;
    import.PokazZdjecia = page.AdvOfficeCheckBoxPokazZdjecia->isChecked();
    import.ZmienTytul = gImportYKGedcomZmienTytul;
    import.FolderCache = gDownloadPath;
    TUiPrzodkowiePytania pytania;
    const TQ_WynikPrzodkow wynik = ::WczytajDanePrzodkow(*Projekt, *gBazaYK, import, pytania);
    const QString komunikat = KomunikatPrzodkow(wynik, import.PlikYK, import.ProbantXref);
    // An empty message means nothing is shown.
    if (!komunikat.isEmpty())
        UiDialogs().Message(komunikat);
    // Any result but Wczytano leaves the form's proband and Zastosowano as they were.
    if (wynik != TQ_WynikPrzodkow::Wczytano)
        return;
    // A file read again may have given the proband another id; an older project gets its cross-reference.
    ProbantID = Projekt->ProbantID;
    ProbantXref = Projekt->ProbantXref;
    Zastosowano = true;
    // From the command line Zastosowano stays true for the caller to read; from the button the
    // main window is asked at once and the flag is cleared.
    if (!sender)
        return;
    ZastosujWOknieGlownym();
    Zastosowano = false;
}
