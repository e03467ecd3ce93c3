/*
 * Tests of the settings window as a whole: which pages, caption and buttons each mode shows, how
 * large the window gets, the preferences and import pages, and the control table that copies
 * values between controls and project members. The fixture captures the global preferences when it
 * is built and writes them back when it is destroyed, installs scripted dialogs that can also
 * answer folder choices, and opens the window through UstawTryb, UstawProjekt and show. A small
 * page made only for the tests exercises each table conversion, and ParsujLiczbe is checked on its
 * own.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"
#include "ui/formustawienia.h"
#include "ui/formustawienia_import.h"
#include "ui/formustawienia_page.h"
#include "ui/formustawienia_pref.h"
#include "ui_test_support.h"

namespace {

// The preferences a test may change, put back afterwards.
struct SavedPreferences {
    // Each member is taken from its global when the fixture is built, before the test body can
    // change anything.
    QString ProjectFolder = gDokumentyPathP, TemplateFolder = gDokumentyPathS, ExportFolder = gDokumentyPathE;
    QString DataFile = gPlikYK, DateFormat = gFormatDatyGlobal, BirthSign = gFormatPrefiksDataUrGlobal,
            DeathSign = gFormatPrefiksDataZgGlobal, YKIni = gYKIniFile;
    bool VersionCheck = gSprawdzNowaWersja, Title = gImportYKGedcomZmienTytul, BirthName = gImportYKGedcomUzyjRodowego;

    // Runs as a fixture member is destroyed, so the globals are written back even after a failed
    // assertion.
    ~SavedPreferences()
    {
        gDokumentyPathP = ProjectFolder;
        gDokumentyPathS = TemplateFolder;
        gDokumentyPathE = ExportFolder;
        gPlikYK = DataFile;
        gFormatDatyGlobal = DateFormat;
        gFormatPrefiksDataUrGlobal = BirthSign;
        gFormatPrefiksDataZgGlobal = DeathSign;
        gYKIniFile = YKIni;
        gSprawdzNowaWersja = VersionCheck;
        gImportYKGedcomZmienTytul = Title;
        gImportYKGedcomUzyjRodowego = BirthName;
    }
};

// Folder dialogs answered from a list, on top of the scripted dialogs.
class TFolderDialogs : public TTestDialogs {
public:
    // The folder each dialog was opened in, in order, so tests can check where a dialog started.
    QStringList FolderStarts;
    QStringList Folders;
    QString ChooseFolder(const QString& folder, const QString&) override
    {
        FolderStarts << folder;
        // Answers are taken in order; an empty queue returns an empty string, which the page
        // treats as a cancelled dialog.
        return Folders.isEmpty() ? QString() : Folders.takeFirst();
    }
};

struct SettingsWindow : testing::Test {
    SavedPreferences saved;
    TFolderDialogs dialogs;
    TQ_TrivoletProjekt projekt;
    // One window per test, opened and closed again by Open and Close as often as the test needs.
    TFormUstawienia form;

    void SetUp() override { SetUiDialogs(&dialogs); }
    void TearDown() override
    {
        form.hide();
        SetUiDialogs(nullptr);
    }
    // Shows the window in a mode as the main window does.
    void Open(int mode)
    {
        // The mode is set before the project, and processEvents lets the show and activation
        // handlers load the pages before the test reads them.
        form.UstawTryb(mode);
        form.UstawProjekt(&projekt);
        form.show();
        QCoreApplication::processEvents();
    }
    void Close()
    {
        // Ends the window as a dialog with result 0; the next Open shows it again and loads
        // afresh.
        form.done(0);
        QCoreApplication::processEvents();
    }
    TUstawieniaImport& Import() { return *form.Strona<TUstawieniaImport>(); }
    TUstawieniaPref& Pref() { return *form.Strona<TUstawieniaPref>(); }
};

// The object names of the pages, in the window's order, for comparison with the expected lists.
QStringList Names(const std::vector<TUstawieniaPage*>& pages)
{
    QStringList names;
    for (const TUstawieniaPage* page : pages)
        names << page->objectName();
    return names;
}

// The five project pages in the order the window lists them.
const QStringList kProjectPages = {"AdvTabSheetParametry", "AdvTabSheetKolory", "AdvTabSheetTlo",
                                   "AdvTabSheetWykonczenie", "AdvTabSheetNaglowek"};

TEST_F(SettingsWindow, EachModeShowsItsPagesCaptionAndButtons)
{
    struct Case {
        int Mode;
        QStringList Pages;
        QString Active;
        QString Caption;
        bool StoreButtons;
    };
    // Mode 1 shows only the import page and mode 6 only the preferences; the project modes share
    // five pages and differ in the page that opens active. Only mode 1 hides OK and Apply.
    const Case cases[] = {
        {1, {"AdvTabSheetDanePrzodkow"}, "AdvTabSheetDanePrzodkow", "Veltrana", false},
        {2, kProjectPages, "AdvTabSheetParametry", "Ustawienia", true},
        {3, kProjectPages, "AdvTabSheetTlo", "Ustawienia", true},
        {4, kProjectPages, "AdvTabSheetWykonczenie", "Ustawienia", true},
        {5, kProjectPages, "AdvTabSheetNaglowek", "Ustawienia", true},
        {6, {"AdvTabSheetPref"}, "AdvTabSheetPref", "Veltrana", true},
        {7, kProjectPages, "AdvTabSheetKolory", "Ustawienia", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        Open(c.Mode);
        EXPECT_EQ(Names(form.WidoczneStrony()), c.Pages);
        // A tab is visible exactly when its page is in the mode's list.
        for (int i = 0; i < form.AdvPageControlTabs->count(); ++i) {
            EXPECT_EQ(form.AdvPageControlTabs->isTabVisible(i),
                      c.Pages.contains(form.AdvPageControlTabs->widget(i)->objectName()));
        }
        EXPECT_EQ(form.AktywnaStrona()->objectName(), c.Active);
        EXPECT_EQ(form.windowTitle(), c.Caption);
        EXPECT_EQ(form.AdvGlowButtonOK->isVisible(), c.StoreButtons);
        EXPECT_EQ(form.AdvGlowButtonZastosuj->isVisible(), c.StoreButtons);
        EXPECT_TRUE(form.AdvGlowButtonAnuluj->isVisible());
        EXPECT_EQ(form.AdvGlowButtonAnuluj->text(), "Zamknij");
        // Apply is the default button in every mode, even where it is hidden.
        EXPECT_TRUE(form.AdvGlowButtonZastosuj->isDefault());
        Close();
    }
}

// The width a list needs to show its current text whole.
int WidthShowingWhole(const QComboBox& list)
{
    // A throwaway list with the same font and editability that holds only the current text, sized
    // to its contents, so its size hint is the width that text needs.
    QComboBox probe;
    probe.setFont(list.font());
    probe.setEditable(list.isEditable());
    probe.addItem(list.currentText());
    probe.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return probe.sizeHint().width();
}

TEST_F(SettingsWindow, EachModeTakesTheSizeItsPagesNeed)
{
    // Room allowed for the tab widget's frame around a page.
    constexpr int kTabFramePx = 8;
    std::map<int, int> pageHeights;
    for (int mode = 1; mode <= 7; ++mode) {
        SCOPED_TRACE(mode);
        Open(mode);
        int neededHeight = 0;
        // The tallest size hint among the mode's pages is the most height any page may get.
        for (TUstawieniaPage* page : form.WidoczneStrony())
            neededHeight = std::max(neededHeight, page->sizeHint().height());
        for (TUstawieniaPage* page : form.WidoczneStrony()) {
            // Each page is made current and laid out before it is measured.
            form.AdvPageControlTabs->setCurrentWidget(page);
            QCoreApplication::processEvents();
            SCOPED_TRACE(page->objectName().toStdString());
            // Nothing cut off: every page has at least the room its layout needs.
            EXPECT_GE(page->width(), page->minimumSizeHint().width());
            EXPECT_GE(page->height(), page->minimumSizeHint().height());
            // Each list shows its choice whole.
            for (QComboBox* list : page->findChildren<QComboBox*>()) {
                // Hidden lists are left out of the width check.
                if (list->isVisible()) {
                    EXPECT_GE(list->width(), WidthShowingWhole(*list)) << list->currentText().toStdString();
                }
            }
            // And no more height than the tallest page of the mode asks for (and the tab frame).
            EXPECT_LE(page->height(), neededHeight + kTabFramePx);
            // Keeps the height of the mode's last page for the comparison after the loop.
            pageHeights[mode] = page->height();
        }
        Close();
    }
    // The import page alone is a small window.
    EXPECT_LT(pageHeights[1], pageHeights[2] / 2);
}

TEST_F(SettingsWindow, EveryControlTableRowNamesAControlOfItsPage)
{
    // The window here is not opened, so only the page tables are checked: each row's control name
    // must resolve to a control of the same page.
    for (const TUstawieniaPage* page : form.Strony()) {
        for (const TControlRow& row : page->Rows())
            EXPECT_NE(page->Control(QString::fromLatin1(row.Control)), nullptr)
                << page->objectName().toStdString() << ": " << row.Control;
    }
}

TEST_F(SettingsWindow, PreferencesAreShownAndStoredFirstInEveryMode)
{
    gDokumentyPathP = "/home/u/Projekty";
    gFormatDatyGlobal = "d MMM yyyy";
    gFormatPrefiksDataZgGlobal = "+";
    gImportYKGedcomZmienTytul = true;
    gSprawdzNowaWersja = false;
    // Mode 6 is the preferences page alone.
    Open(6);
    EXPECT_EQ(Pref().AdvEditProjektFolder->text(), "/home/u/Projekty");
    EXPECT_EQ(Pref().AdvComboBoxFormatDat->currentText(), "d MMM yyyy");
    EXPECT_EQ(Pref().AdvComboBoxPrefiksDataZg->currentText(), "+");
    EXPECT_TRUE(Pref().CheckBoxZmienTytul->isChecked());
    EXPECT_FALSE(Pref().AdvOfficeCheckBoxAutoNowaWersja->isChecked());
    // The version check box shows in this mode; the birth-name box does not.
    EXPECT_TRUE(Pref().AdvOfficeCheckBoxAutoNowaWersja->isVisibleTo(&form));
    EXPECT_FALSE(Pref().CheckBoxUzyjRodowego->isVisibleTo(&form));

    Pref().AdvComboBoxFormatDat->setEditText("yyyy-MM-dd");
    Pref().AdvComboBoxPrefiksDataZg->setEditText("zm. ");
    Pref().CheckBoxZmienTytul->setChecked(false);
    Pref().AdvOfficeCheckBoxAutoNowaWersja->setChecked(true);
    // OK stores every preference into its global and closes the window.
    form.AdvGlowButtonOK->click();
    EXPECT_EQ(gFormatDatyGlobal, "yyyy-MM-dd");
    EXPECT_EQ(gFormatPrefiksDataZgGlobal, "zm. ");
    EXPECT_FALSE(gImportYKGedcomZmienTytul);
    EXPECT_TRUE(gSprawdzNowaWersja);
    // Mode 6 leaves the project alone and does not mark it changed.
    EXPECT_FALSE(form.Zastosowano);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(SettingsWindow, ProjectModesStorePreferencesAndMarkTheProjectChanged)
{
    ASSERT_TRUE(WczytajProjekt(projekt, QString(), true, true));  // frame sizes that pass the checks
    Open(2);
    Pref().AdvComboBoxFormatDat->setEditText("MM/dd/yyyy");
    // Storing in a project mode writes the preferences too and sets the changed mark.
    EXPECT_TRUE(form.ZapiszUstawienia());
    EXPECT_EQ(gFormatDatyGlobal, "MM/dd/yyyy");
    EXPECT_TRUE(form.Zastosowano);
    // "Zastosuj" stores, asks for the regeneration and clears the mark again; the window stays open.
    form.AdvGlowButtonZastosuj->click();
    EXPECT_FALSE(form.Zastosowano);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(SettingsWindow, FolderButtonsShowTheChosenFolderWithASeparator)
{
    Open(6);
    // One folder answer: the first button takes it, and the second button finds the queue empty.
    dialogs.Folders = {"/data/szablony"};
    Pref().AdvGlowButton4->click();
    // The chosen folder gets a trailing separator, and the other folder fields are left as they
    // were.
    EXPECT_EQ(Pref().AdvEditSzablonyPath->text(), "/data/szablony/");
    EXPECT_EQ(Pref().AdvEditProjektFolder->text(), gDokumentyPathP);
    // The dialog starts in the field's folder; cancelling leaves the field.
    Pref().AdvGlowButton5->click();
    EXPECT_EQ(dialogs.FolderStarts, QStringList({gDokumentyPathS, gDokumentyPathE}));
    EXPECT_EQ(Pref().AdvEditPDFPath->text(), gDokumentyPathE);
    // A folder that already ends with the separator does not get a second one.
    EXPECT_EQ(TUstawieniaPref::FolderText("/"), "/");
}

TEST_F(SettingsWindow, DefaultDataFileIsChosenWithTheDataFileDialog)
{
    // The data file dialog opens in this file's folder, even though the folder does not exist.
    gPlikYK = "/nowhere/rodzina.ged";
    Open(6);
    dialogs.Files = {"/data/inna.yk8"};
    Pref().AdvGlowButton6->click();
    EXPECT_EQ(dialogs.DialogTitles, QStringList({"Wskaż plik z danymi genealogicznymi"}));
    EXPECT_EQ(dialogs.DialogFolders, QStringList({"/nowhere"}));
    EXPECT_EQ(Pref().AdvEditPlikDaneYKGlobal->text(), "/data/inna.yk8");
    form.AdvGlowButtonOK->click();
    EXPECT_EQ(gPlikYK, "/data/inna.yk8");
}

TEST_F(SettingsWindow, ImportPageShowsTheProjectFileOrTheDefaultOne)
{
    // A project file of its own is shown with its proband; without one the default data file is
    // shown.
    gPlikYK = "/data/domyslny.ged";
    projekt.PlikYK = "/data/rodzina.yk8";
    projekt.ProbantOpis = "Jan Kowalski";
    projekt.ProbantID = 17;
    Open(1);
    EXPECT_EQ(Import().AdvEditPlikYK->text(), "/data/rodzina.yk8");
    EXPECT_EQ(Import().AdvEditProbant->text(), "Jan Kowalski");
    EXPECT_EQ(form.ProbantID, 17);
    Close();

    projekt.PlikYK.clear();
    Open(1);
    EXPECT_EQ(Import().AdvEditPlikYK->text(), "/data/domyslny.ged");
    EXPECT_EQ(Import().AdvEditProbant->text(), "");
    EXPECT_EQ(form.ProbantID, -1);
    // Showing the default file also clears the proband number in the project itself.
    EXPECT_EQ(projekt.ProbantID, -1);
}

TEST_F(SettingsWindow, OpeningAgainShowsTheProjectsCurrentValues)
{
    projekt.PlikYK = "/data/a.ged";
    Open(1);
    Import().AdvEditProbant->setText("wpisane");
    // A second activation while open changes nothing; after closing the next showing reloads.
    form.FormActivate();
    EXPECT_EQ(Import().AdvEditProbant->text(), "wpisane");
    Close();
    projekt.PlikYK = "/data/b.ged";
    Open(1);
    EXPECT_EQ(Import().AdvEditPlikYK->text(), "/data/b.ged");
    EXPECT_EQ(Import().AdvEditProbant->text(), projekt.ProbantOpis);
}

TEST_F(SettingsWindow, NewDataFileEmptiesTheProband)
{
    projekt.PlikYK = "/data/stary.ged";
    projekt.ProbantOpis = "Anna Nowak";
    projekt.ProbantID = 5;
    Open(1);
    // An empty answer acts as a cancel and keeps the file and the proband.
    dialogs.Files = {""};
    Import().AdvGlowButton8->click();
    EXPECT_EQ(Import().AdvEditProbant->text(), "Anna Nowak");
    EXPECT_EQ(form.ProbantID, 5);

    dialogs.Files = {"/data/nowy.ged"};
    Import().AdvGlowButton8->click();
    // The dialog starts in the current file's folder and offers GEDCOM and YK files.
    EXPECT_EQ(dialogs.DialogFolders.last(), "/data");
    EXPECT_EQ(dialogs.DialogFilters.last(), "Wszystko (*.ged *.yk8 *.yk);;GEDCOM (*.ged);;YK (*.yk8 *.yk)");
    EXPECT_EQ(Import().AdvEditPlikYK->text(), "/data/nowy.ged");
    // A new data file clears the proband's name and number.
    EXPECT_EQ(Import().AdvEditProbant->text(), "");
    EXPECT_EQ(form.ProbantID, -1);
    // The project learns of the file only through the import.
    EXPECT_EQ(projekt.PlikYK, "/data/stary.ged");
}

TEST_F(SettingsWindow, YakronikFileWithoutItsSettingsGivesItsMessage)
{
    QTemporaryDir dir;
    projekt.PlikYK = "/data/stary.ged";
    projekt.ProbantOpis = "Anna Nowak";
    projekt.ProbantID = 5;
    Open(1);
    const QString message = "Nie można pobrać aktualnego pliku z danymi z wersji stacjonarnej programu YK.";
    struct Case {
        const char* Name;
        // An empty value means no settings file is written for that case.
        QByteArray Ini; // empty: no settings file
    };
    // Three ways to fail: no settings file, a settings file without the key, and a key naming a
    // file that does not exist.
    const Case cases[] = {
        {"no settings file", {}},
        {"no key", "[Dane]\r\nInne=1\r\n"},
        {"missing data file", "[Dane]\r\nBaza=" + dir.filePath("brak.yk8").toUtf8() + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A separate settings path for each case, so a file written for an earlier case cannot be
        // found.
        gYKIniFile = dir.filePath(QString::fromLatin1(c.Name) + ".ini");
        if (!c.Ini.isEmpty()) {
            // The file is closed when this block ends, before the button reads it.
            QFile ini(gYKIniFile);
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.Ini);
        }
        dialogs.Messages.clear();
        Import().AdvGlowButton11->click();
        // Every case gives the same single message and leaves the file, the proband and its number
        // as they were.
        EXPECT_EQ(dialogs.Messages, QStringList({message}));
        EXPECT_EQ(Import().AdvEditPlikYK->text(), "/data/stary.ged");
        EXPECT_EQ(Import().AdvEditProbant->text(), "Anna Nowak");
        EXPECT_EQ(form.ProbantID, 5);
    }
}

// A page of a few controls, one per conversion of the control table.
class TToyPage : public TUstawieniaPage {
public:
    // Controls are parented to the page and found by their object names.
    QComboBox* Generations = new QComboBox(this);
    QComboBox* Angle = new QComboBox(this);
    QLineEdit* Spacing = new QLineEdit(this);
    QCheckBox* Fill = new QCheckBox(this);
    QCheckBox* HideDates = new QCheckBox(this);
    TPanelKolor* Outline = new TPanelKolor(this);
    QLineEdit* Caption = new QLineEdit(this);
    QLineEdit* FileShown = new QLineEdit(this);

    explicit TToyPage(TFormUstawienia& form) : TUstawieniaPage(form, "Toy")
    {
        Generations->setObjectName("Generations");
        Generations->addItems({"5", "6", "7", "8", "9"});
        Angle->setObjectName("Angle");
        Angle->addItems({"180", "210", "240", "270", "300", "330", "360"});
        Spacing->setObjectName("Spacing");
        Fill->setObjectName("Fill");
        HideDates->setObjectName("HideDates");
        Outline->setObjectName("Outline");
        Caption->setObjectName("Caption");
        FileShown->setObjectName("FileShown");
        // Called after every object name is set, because the table finds its controls by name.
        IndexControls();
    }
    std::span<const TControlRow> Rows() const override
    {
        // Each row names a control, returns the project member it edits, picks a conversion and
        // may add a number and a direction. Angle falls back to its 240 when the value is not in
        // the list, the first generations item stores 5, and FileShown is only ever loaded, never
        // stored.
        static constexpr TControlRow rows[] = {
            {"Generations", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Parametry.PokoleniaNum; },
             TKonwersja::Index, 5},
            {"Angle", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Parametry.ZakresKata; },
             TKonwersja::NumberText, 240},
            {"Spacing", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Parametry.PokoleniaOdstep; },
             TKonwersja::Decimal},
            {"Fill", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Parametry.ObwodkaWypenienie; },
             TKonwersja::Checked01},
            {"HideDates", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Parametry.UkryjDaty; },
             TKonwersja::Checked},
            {"Outline", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->Parametry.Napis_KolorObrys; },
             TKonwersja::Colour},
            {"Caption", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->ProbantOpis; }, TKonwersja::Text},
            {"FileShown", [](TQ_TrivoletProjekt* p) -> TModelRef { return &p->PlikYK; }, TKonwersja::Text, 0,
             TKierunek::LoadOnly},
        };
        return rows;
    }
};

TEST_F(SettingsWindow, ControlTableLoadsAndStoresEachConversion)
{
    TToyPage page(form);
    projekt.Parametry.PokoleniaNum = 8;
    // The number list shows 240 for a value it does not hold.
    projekt.Parametry.ZakresKata = 250; // no such item: the list shows 240
    projekt.Parametry.PokoleniaOdstep = 2.5;
    projekt.Parametry.ObwodkaWypenienie = 1;
    projekt.Parametry.UkryjDaty = true;
    projekt.Parametry.Napis_KolorObrys = 0x123456;
    projekt.ProbantOpis = "Jan";
    projekt.PlikYK = "/a.ged";
    page.LoadRows(&projekt);
    EXPECT_EQ(page.Generations->currentText(), "8");
    EXPECT_EQ(page.Angle->currentText(), "240");
    // ParsujLiczbe reads the field back, whatever separator the locale put into it.
    EXPECT_EQ(ParsujLiczbe(page.Spacing->text(), 0), 2.5);
    EXPECT_TRUE(page.Fill->isChecked());
    EXPECT_TRUE(page.HideDates->isChecked());
    EXPECT_EQ(page.Outline->Kolor(), 0x123456);
    EXPECT_EQ(page.Caption->text(), "Jan");
    EXPECT_EQ(page.FileShown->text(), "/a.ged");

    // Storing right after loading writes the 240 shown over the 250 that was there.
    page.StoreRows(&projekt);
    EXPECT_EQ(projekt.Parametry.ZakresKata, 240);
    EXPECT_EQ(projekt.Parametry.PokoleniaNum, 8);

    page.Generations->setCurrentIndex(0);
    // Comma decimal text is read as 3.75.
    page.Spacing->setText("3,75");
    page.Fill->setChecked(false);
    page.HideDates->setChecked(false);
    page.Outline->SetKolor(0xFF);
    page.Caption->setText("Anna");
    // FileShown is only ever loaded, so editing it does not change the project's file.
    page.FileShown->setText("/inny.ged");
    page.StoreRows(&projekt);
    EXPECT_EQ(projekt.Parametry.PokoleniaNum, 5);
    EXPECT_DOUBLE_EQ(projekt.Parametry.PokoleniaOdstep, 3.75);
    EXPECT_EQ(projekt.Parametry.ObwodkaWypenienie, 0);
    EXPECT_FALSE(projekt.Parametry.UkryjDaty);
    EXPECT_EQ(projekt.Parametry.Napis_KolorObrys, 0xFF);
    EXPECT_EQ(projekt.ProbantOpis, "Anna");
    EXPECT_EQ(projekt.PlikYK, "/a.ged");

    // A value outside the list leaves it without a selection; storing keeps the member, unreadable text too.
    projekt.Parametry.PokoleniaNum = 12;
    page.LoadRows(&projekt);
    // A generations value outside the list leaves no item selected.
    EXPECT_EQ(page.Generations->currentIndex(), -1);
    page.Spacing->setText("dużo");
    page.StoreRows(&projekt);
    EXPECT_EQ(projekt.Parametry.PokoleniaNum, 12);
    // Text that is no number leaves the stored spacing at 3.75.
    EXPECT_DOUBLE_EQ(projekt.Parametry.PokoleniaOdstep, 3.75);
}

TEST_F(SettingsWindow, TagsAreFoundAmongTheDirectChildrenOfAContainer)
{
    TToyPage page(form);
    QWidget first(&page), second(&page);
    QWidget a(&first), b(&first), c(&second);
    // The same tag on three widgets in two containers.
    page.SetTag(&a, 3);
    page.SetTag(&b, 3);
    page.SetTag(&c, 3);
    // The search looks only at the container's direct children and returns the first match, a
    // before b.
    EXPECT_EQ(page.ZnajdzKontrolke(&first, 3), &a);
    EXPECT_EQ(page.ZnajdzKontrolke(&second, 3), &c);
    // A tag that no child carries gives nullptr.
    EXPECT_EQ(page.ZnajdzKontrolke(&second, 4), nullptr);
    // Moved into another container, as a layout does: found where it stands now.
    a.setParent(&second);
    EXPECT_EQ(page.ZnajdzKontrolke(&first, 3), &b);
}

TEST(ParsujLiczbe, ReadsEitherSeparatorAndFallsBackToTheDefault)
{
    struct Case {
        const char* Text;
        double Expected;
    };
    // A point or a comma is read, and surrounding spaces are ignored; blank, empty or unreadable
    // text gives the default passed in, 20.
    const Case cases[] = {{"42.5", 42.5}, {"42,5", 42.5}, {" 118,9 ", 118.9}, {"   ", 20}, {"", 20}, {"abc", 20}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ParsujLiczbe(QString::fromLatin1(c.Text), 20), c.Expected) << c.Text;
}

} // namespace
