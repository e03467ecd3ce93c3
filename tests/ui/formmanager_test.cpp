#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <poppler-document.h>
#include <poppler-page.h>
// Defined before the qpdf header so the header sees it when it is included.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>

#include "genealogy/yk_plik_builder.h"
#include "project/tq_filetemplates.h"
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "ui/chartrenderer.h"
#include "render/tq_trivoletdraw.h"
#include "render/tq_view.h"
#include "services/globalneunit.h"
#include "support/special_files.h"
#include "ui/formedycjadanychsingle.h"
#include "ui/formlistaosobxq.h"
#include "ui/formmanager.h"
#include "ui/formoprogramie.h"
#include "ui/formpicturescaler.h"
#include "ui/formstartprogram.h"
#include "ui/formustawienia.h"
#include "ui/formustawienia_parametry.h"
#include "ui/formzleceniewydruku.h"
#include "ui/programsettings.h"
#include "ui/programstart.h"
#include "support/drawing_check.h"
#include "ui_test_support.h"

namespace {

// Suffix of every main window title the tests expect, after the file name or the new-project
// caption.
const QString kTitle = QStringLiteral(" - Veltrana");

// Five rounds are used because handlers run in one round may post more events, such as layout
// after show or zero-delay timers, which a single round would leave queued.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A whole program for one test: its objects, its windows and scripted dialogs, started on demand.
struct Program : testing::Test {
    // Script and record of every dialog. It lives in the fixture, so it outlives the manual
    // TearDown/SetUp pairs some tests run, and those tests clear its Messages themselves.
    TTestDialogs dialogs;
    // Collects what the renderer and the view report, so that text never reaches dialogs.Messages,
    // which many tests expect to be empty.
    QStringList renderMessages;

    void SetUp() override
    {
        ClearUserFolders();
        SetUiDialogs(&dialogs);
        CreateProgramObjects();
    }
    void TearDown() override
    {
        if (FormManager)
            FormManager->hide();
        DestroyWindows();
        DestroyProgramObjects();
        SetUiDialogs(nullptr);
    }
    // The settings file as the previous run left it.
    static void PreviousSettings(const QString& lastProject, bool quickStart = false)
    {
        // Written to the program's ini file before Start, so the program reads these values as it
        // starts.
        QSettings ini(ProgramIniFile(), QSettings::IniFormat);
        ini.setValue("Baza/LastProject", lastProject);
        // quickStart true writes "1", which is what makes FormStartProgram appear in the
        // first-start and quick-start tests.
        ini.setValue("Ogolne/gPokazOknoStart", quickStart ? "1" : "0");
        ini.setValue("Ogolne/SprawdzNowaWersja", "0");
    }
    // All test files live under the cleared documents folder, so each test starts from an empty
    // tree.
    static QString DocPath(const QString& name) { return QDir(DocumentsFolder()).filePath(name); }
    // A project file of the given name and chart name, written outside the program.
    static QString ProjectFile(const QString& fileName, const QString& name, int generations = 6)
    {
        // A fresh project comes from WczytajProjekt with an empty path. The fields below are then
        // set, so loading the written file shows whether name, generations and the first person
        // came through.
        TQ_TrivoletProjekt p;
        // EXPECT rather than ASSERT: this helper returns a path, so a failure is recorded and the
        // test goes on.
        EXPECT_TRUE(WczytajProjekt(p, QString(), true, true));
        p.Name = name;
        p.Parametry.PokoleniaNum = generations;
        p.Dane.GetItem(0)->Imie = "Jan";
        p.Dane.GetItem(0)->Nazwisko = "Kowalski";
        const QString file = DocPath(fileName);
        // The target folder is made first because ZapiszProjekt is given a path in a folder that
        // may not exist yet after the clean-up.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // A ".stqp" name is written as a template and any other name as a project.
        EXPECT_TRUE(ZapiszProjekt(p, file, fileName.endsWith(".stqp")));
        return file;
    }
    TFormManager& Start(const QStringList& arguments = {"veltrana"})
    {
        // Windows are made only here, so a test can first write settings and files that the start
        // then reads.
        CreateWindows();
        // The renderer's own complaints are kept apart from the window's messages.
        ChartRenderer::SetMessageHandler([this](const QString& text) { renderMessages << text; });
        gTrivoletView->ShowMessage = [this](const QString& text) { renderMessages << text; };
        // Set before show, so that the startup work triggered by showing sees these words; the
        // default is the program name alone.
        FormManager->CommandLine = arguments;
        // A fixed size keeps the view's fit scale and geometry the same on every run, which the
        // zoom and preview tests rely on.
        FormManager->resize(1000, 760);
        FormManager->show();
        Settle();
        return *FormManager;
    }
    void Modify()
    {
        // The flag and the title are updated together, as the program does. With the flag set, the
        // title gains " *", for example "Nowy projekt *" plus kTitle.
        FormManager->Zmodyfikowany = true;
        FormManager->UstawTytul();
    }
    // Opened anew on every call, so it reads whatever the program has written to gIniFile since.
    static QSettings Ini() { return QSettings(gIniFile, QSettings::IniFormat); }
};

// Whether the renderer gives a preview of a fresh project.
bool RendererDraws()
{
    // Static, so the probe runs once per test process and its result is reused by every later
    // test.
    static const bool draws = [] {
        TQ_TrivoletProjekt p;
        WczytajProjekt(p, QString(), true, true);
        // A silent handler during the probe keeps its complaints out of any test's output; it is
        // reset to nullptr afterwards, and Start installs the fixture's own.
        ChartRenderer::SetMessageHandler([](const QString&) {});
        ChartRenderer::Generate(&p, QString(), 0, QDir::tempPath());
        ChartRenderer::SetMessageHandler(nullptr);
        // True only when a preview exists and its bytes decode to a non-null image; a preview that
        // does not decode counts as no drawing.
        return ChartRenderer::Preview() && !QImage::fromData(*ChartRenderer::Preview()).isNull();
    }();
    return draws;
}

// Tests that need a drawn chart hand the probe's result to REQUIRE_PICTURE before doing anything
// else.
#define REQUIRE_RENDERER() REQUIRE_PICTURE(RendererDraws())

// Searches every descendant action, menu and toolbar alike, and returns the first whose text
// matches exactly, "..." included, or nullptr.
QAction* FindAction(QWidget* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

// Empty last project with the quick-start window switched on: the program has nothing to open and
// shows an untitled project.
TEST_F(Program, FirstStartMakesFoldersAndShowsAnEmptyProject)
{
    PreviousSettings("", true);
    TFormManager& w = Start();
    // Each folder is checked under the documents folder; the streamed name tells which one is
    // missing.
    for (const char* folder : {"Temp", "Projekty", "Eksport", "Szablony", "Download", "Multimedia"})
        EXPECT_TRUE(QFileInfo(DocPath(folder)).isDir()) << folder;
    EXPECT_TRUE(QFileInfo(QDir(ConfigFolder()).filePath("zelvort/Veltrana")).isDir());
    EXPECT_EQ(w.windowTitle(), "Nowy projekt" + kTitle);
    EXPECT_EQ(w.AktualnyPlik, "");
    EXPECT_FALSE(w.Zmodyfikowany);
    EXPECT_EQ(gTrivoletProjekt->ProbantID, -1);
    // The version string is pinned because the settings file, the about window title and the
    // update address all repeat it.
    EXPECT_EQ(gWersja, "1.3.1.0");
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join("\n").toStdString();
    // Every window exists, the quick-start window is up, and the chart has been drawn once.
    ASSERT_TRUE(FormUstawienia && FormOProgramie && FormEdycjaDanychSingle && FormStartProgram && FormListaOsobXQ &&
                FormZlecenieWydruku && FormPictureScaler);
    EXPECT_EQ(FormUstawienia->windowTitle(), "Ustawienia");
    EXPECT_EQ(FormListaOsobXQ->windowTitle(), QString::fromUtf8("Wybierz osobę"));
    EXPECT_EQ(FormListaOsobXQ->FolderCache, gDownloadPath);
    EXPECT_TRUE(FormStartProgram->isVisible());
    EXPECT_EQ(FormStartProgram->windowTitle(), "Veltrana");
    // The view only has an image when the renderer works in this environment, so this check is
    // skipped otherwise.
    if (RendererDraws()) {
        EXPECT_TRUE(gTrivoletView->HasImage());
        EXPECT_GT(gTrivoletView->Scale, 0);
    }
}

TEST_F(Program, MenusAndToolbarCarryTheirCommands)
{
    PreviousSettings("");
    TFormManager& w = Start();
    QStringList menus;
    for (QAction* a : w.menuBar()->actions())
        menus << a->text();
    // Only top-level menus are compared, in order; their items are looked up one by one below.
    EXPECT_EQ(menus, (QStringList{"Plik", "Edycja", "Nawigacja", "Pomoc"}));
    for (const char* text :
         {"Nowy", "Nowy z szablonu...", "Otwórz...", "Zapisz", "Zapisz jako...", "Zapisz jako szablon...",
          "Zapisz jako domyślne ustawienia [własne]", "PDF...", "JPEG...", "PNG...", "Zamów wydruk...",
          "Wczytaj ustawienia z szablonu...", "Wczytaj domyślne ustawienia [własne]",
          "Wczytaj domyślne ustawienia [systemowe]", "Usuń domyślne ustawienia [własne]", "Zakończ", "Konwert",
          "Edytuj dane w ramce", "Importuj dane z pliku GEDCOM lub programu Yakronik...", "Usuń dane z projektu...",
          "Ogólne...", "Kolorystyka...", "Tło...", "Wykończenie...", "Tytuł i stopka...", "Preferencje...",
          "Powiększ", "Pomniejsz", "Dostosuj do rozmiaru strony", "Pomoc (online)", "Szybki start...",
          "Sprawdź, czy jest nowa wersja programu", "O programie"})
        EXPECT_NE(FindAction(&w, QString::fromUtf8(text)), nullptr) << text;
    // The conversion command exists as an action but is kept hidden.
    EXPECT_FALSE(FindAction(&w, "Konwert")->isVisible());
    QStringList hints;
    for (QAction* a : w.AdvPanel1->actions())
        hints << a->text();
    // The toolbar's actions, compared in order; several differ from the menu texts for the same
    // command.
    EXPECT_EQ(hints, QString::fromUtf8("Nowy|Otwórz|Zapisz|Eksportuj jako PDF|Zamów wydruk...|Pomniejsz|Powiększ|"
                                       "Dostosuj do rozmiaru strony|Importuj dane przodków|"
                                       "Ustawienia trivoleta - ogólne|Kolorystyka trivoleta|Tło strony|"
                                       "Wykończenie strony|Tytuł i stopka trivoleta|Preferencje")
                         .split('|'));
    // Every button keeps its hint; every one but the print order's caption shows an icon (themed or drawn).
    for (QAction* a : w.AdvPanel1->actions()) {
        EXPECT_EQ(a->toolTip(), a->text());
        // The print-order button shows its caption instead of an icon, so only it is exempt from
        // the icon check.
        if (a->objectName() != "SpeedButtonZamowwydruk") {
            EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
        }
    }
    // The print order's button shows its caption as the menu item does, with its "...".
    auto* order = qobject_cast<QToolButton*>(
        w.AdvPanel1->widgetForAction(w.AdvPanel1->findChild<QAction*>("SpeedButtonZamowwydruk")));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->text(), QString::fromUtf8("Zamów wydruk..."));
    // Checked only where the desktop theme provides the icon; elsewhere a drawn icon is used and
    // its name is not fixed.
    if (QIcon::hasThemeIcon("zoom-in")) {
        EXPECT_EQ(w.AdvPanel1->findChild<QAction*>("SpeedButton3")->icon().name(), "zoom-in");
    }
    // The settings window opens with the button's page set and the project handed over.
    InModal(FormUstawienia, [] { FormUstawienia->reject(); });
    FindAction(&w, QString::fromUtf8("Tło strony"))->trigger();
    // The "Tło strony" button opens the settings window on page 3.
    EXPECT_EQ(FormUstawienia->Tryb, 3);
    EXPECT_EQ(FormUstawienia->Projekt, gTrivoletProjekt);
    // Rejecting the settings window leaves the project unmarked.
    EXPECT_FALSE(w.Zmodyfikowany);
}

TEST_F(Program, ReopensTheLastProjectAndRemembersItAtClose)
{
    const QString file = ProjectFile("Projekty/Kowalski.tqp", "Rodzina Kowalskich");
    PreviousSettings(file);
    TFormManager& w = Start();
    // The file named in Baza/LastProject is opened at start and becomes the current file.
    EXPECT_EQ(w.AktualnyPlik, file);
    EXPECT_EQ(w.windowTitle(), "Kowalski.tqp" + kTitle);
    EXPECT_EQ(gTrivoletProjekt->Name, "Rodzina Kowalskich");
    EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Nazwisko, "Kowalski");
    // LastProject is empty once the start has opened the project.
    EXPECT_EQ(w.LastProject, "");
    EXPECT_TRUE(w.close());
    // Closing writes the current file back as the last project, along with the program version.
    EXPECT_EQ(Ini().value("Baza/LastProject").toString(), file);
    EXPECT_EQ(Ini().value("Ogolne/Wersja").toString(), "1.3.1.0");
}

TEST_F(Program, MissingLastProjectFallsBackToTheDefaultTemplate)
{
    // A template with a distinctive angle value, 200, shows whether it was applied.
    TQ_TrivoletProjekt look;
    WczytajProjekt(look, QString(), true, true);
    look.Parametry.ZakresKata = 200;
    QDir().mkpath(DocumentsFolder());
    // Saved as "szablon.stqp" in the documents root, which the program takes as its default
    // template.
    ASSERT_TRUE(ZapiszProjekt(look, DocPath("szablon.stqp"), true));
    // The last project named here was never written, so the start must fall back.
    PreviousSettings(DocPath("Projekty/usuniety.tqp"));
    TFormManager& w = Start();
    // The fresh project took the template's value 200, but it has no file and stays untitled.
    EXPECT_EQ(gTrivoletProjekt->Parametry.ZakresKata, 200);
    EXPECT_EQ(w.AktualnyPlik, "");
    EXPECT_EQ(w.windowTitle(), "Nowy projekt" + kTitle);
    EXPECT_TRUE(w.close());
    // With no current file, close stores an empty last project rather than the missing path.
    EXPECT_EQ(Ini().value("Baza/LastProject").toString(), "");
}

// Files of other kinds that a user may pick as a project or template, each named as one.
struct ForeignFile {
    const char* what;
    QByteArray bytes;
};
std::vector<ForeignFile> ForeignFiles()
{
    // Each byte comes from the upper bits of a seed updated by multiply-and-add from 7, so the
    // same 2048 bytes are produced on every run.
    QByteArray noise(2048, '\0');
    quint32 seed = 7;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    // Four kinds: text, zero bytes, a small GEDCOM document and the noise; the empty entry shows
    // the refusal does not depend on content.
    return {{"plain text", "Lista zakupow: chleb, mleko\n"},
            {"empty file", QByteArray()},
            {"GEDCOM file", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Kowalski/\n0 TRLR\n"},
            {"random bytes", noise}};
}

// A file that is no project is refused with the program's message wherever it is opened, the project on
// screen stays, and "Zapisz" then writes the project's own file, never the one refused.
TEST_F(Program, FileThatIsNoProjectIsRefusedAndNeverOverwritten)
{
    const QString project = ProjectFile("Projekty/Kowalski.tqp", "Kowalscy");
    PreviousSettings(project);
    TFormManager& w = Start();
    ASSERT_EQ(gTrivoletProjekt->Name, "Kowalscy");
    // Four kinds times two names give eight rounds. Each writes the file anew and opens it either
    // as a project or as a template, depending on the extension.
    for (const ForeignFile& f : ForeignFiles()) {
        for (const char* name : {"Projekty/obcy.tqp", "Szablony/obcy.stqp"}) {
            const QString file = DocPath(name);
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(f.bytes);
            out.close();
            const bool asTemplate = file.endsWith(".stqp");
            // Cleared each round so exactly the one refusal message of this round is counted.
            dialogs.Messages.clear();
            dialogs.Files = {file};
            if (asTemplate)
                w.Wczytajustawieniazszablonu1Click();
            else
                w.Otwrz1Click();
            ASSERT_EQ(dialogs.Messages.size(), 1) << f.what << " " << name;
            EXPECT_TRUE(dialogs.Messages[0].startsWith("Nie można wczytać pliku [" + file + "]!"))
                << dialogs.Messages[0].toStdString();
            EXPECT_EQ(gTrivoletProjekt->Name, "Kowalscy") << f.what;
            EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Nazwisko, "Kowalski") << f.what;
            // The refused file never becomes the current file, so the later save cannot reach it.
            EXPECT_EQ(w.AktualnyPlik, project) << f.what;
            EXPECT_FALSE(w.Zmodyfikowany) << f.what;
            // The name is set back to its current value; Modify then marks the project so that
            // Zapisz actually writes.
            gTrivoletProjekt->Name = "Kowalscy";
            Modify();
            // Zapisz writes to AktualnyPlik, the project; the foreign file's bytes are read back
            // to show they were not replaced.
            w.Zapisz1Click();
            QFile back(file);
            ASSERT_TRUE(back.open(QIODevice::ReadOnly));
            EXPECT_EQ(back.readAll(), f.bytes) << f.what;
        }
    }
    EXPECT_TRUE(w.close());
}

// At start a last project or default template of another kind gives way to an empty project.
TEST_F(Program, StartUpPassesOverFilesThatAreNoProject)
{
    // Only the plain-text entry is used; the refusal path is the same for every kind, as the
    // previous test shows.
    const ForeignFile f = ForeignFiles()[0];
    // One foreign file as the last project and one as the default template, so the start meets two
    // refusals.
    for (const char* name : {"Projekty/obcy.tqp", "szablon.stqp"}) {
        QDir().mkpath(DocPath("Projekty"));
        QFile out(DocPath(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
    }
    PreviousSettings(DocPath("Projekty/obcy.tqp"));
    TFormManager& w = Start();
    // Two messages, one for each file passed over.
    EXPECT_EQ(dialogs.Messages.size(), 2) << dialogs.Messages.join("\n").toStdString();
    EXPECT_EQ(w.AktualnyPlik, "");
    EXPECT_EQ(gTrivoletProjekt->Name, "Pusty projekt");
    EXPECT_EQ(gTrivoletProjekt->ProbantID, -1);
    // With both files refused, the project is the built-in empty one; this palette entry shows no
    // template colours were applied.
    EXPECT_EQ(gTrivoletProjekt->Kolory.KoloryTonacje[4], 14132326);  // the built-in palette
    EXPECT_TRUE(w.close());
}

// The tools that open a project as the program does fail on such files.
TEST(ToolsOnForeignFiles, SettingsRoundtripAndChartRenderExitNonZero)
{
    QTemporaryDir dir;
    // Each foreign file is fed to both tools, eight runs in all, and the same input path is
    // rewritten for each kind.
    for (const ForeignFile& f : ForeignFiles()) {
        const QString in = dir.filePath("obcy.tqp");
        QFile out(in);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
        out.close();
        // Each run is the program path, the input and the output path, so run[2] is the file that
        // must not appear.
        const QStringList runs[] = {{VELTRANA_BIN_DIR "/settings-roundtrip", in, dir.filePath("out.tqp")},
                                    {VELTRANA_BIN_DIR "/chart-render", in, dir.filePath("out.png")}};
        for (const QStringList& run : runs) {
            QProcess tool;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Leak detection is turned off so the exit code reflects the tool's own failure, not a
            // leak report.
            env.insert("ASAN_OPTIONS", "detect_leaks=0");
            // HOME and the config folder point into the temporary folder, so the tools neither
            // read nor write the user's real settings.
            env.insert("HOME", dir.path());
            env.insert("XDG_CONFIG_HOME", dir.filePath(".config"));
            tool.setProcessEnvironment(env);
            tool.start(run[0], run.mid(1));
            // Two minutes at most per run; a tool that hangs fails here rather than stalling the
            // suite.
            ASSERT_TRUE(tool.waitForFinished(120000)) << run[0].toStdString();
            // A non-zero exit, the refusal text on standard error, no output file and an untouched
            // input are all required for each run.
            EXPECT_NE(tool.exitCode(), 0) << f.what << " " << run[0].toStdString();
            EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardError())
                            .contains("To nie jest plik projektu ani szablonu."))
                << f.what << " " << run[0].toStdString();
            EXPECT_FALSE(QFileInfo::exists(run[2])) << f.what << " " << run[0].toStdString();
            QFile back(in);
            ASSERT_TRUE(back.open(QIODevice::ReadOnly));
            EXPECT_EQ(back.readAll(), f.bytes) << f.what;
        }
    }
}

TEST_F(Program, WordsThatAreNoCommandSkipTheLastProject)
{
    const QString file = ProjectFile("Projekty/Kowalski.tqp", "Kowalscy");
    PreviousSettings(file);
    // "OTHER" is no known command. Such a command line keeps the program from reopening the last
    // project, and the extra words raise no message.
    TFormManager& w = Start({"veltrana", "OTHER", "YK", "x.yk8", "5"});
    EXPECT_EQ(w.AktualnyPlik, "");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(Program, CommandLineImportChecksItsWords)
{
    PreviousSettings("");
    // A data file that does not exist is named in the message, followed by the reason on its own
    // line.
    Start({"veltrana", "NEWPROJECT", "YK", DocPath("brak.yk8"), "12"});
    EXPECT_EQ(dialogs.Messages,
              QStringList{"Nie można wczytać danych z pliku [" + DocPath("brak.yk8") + "]!\nPlik nie istnieje."});
    // Manual TearDown and SetUp give a fresh program within the same test; gtest's own TearDown
    // then pairs with the last SetUp.
    TearDown();
    dialogs.Messages.clear();
    SetUp();
    PreviousSettings("");
    const QString data = DocPath("dane.yk8");
    QDir().mkpath(DocumentsFolder());
    // An empty but existing data file gets past the existence check, so the next refusal is about
    // the person id.
    QFile(data).open(QIODevice::WriteOnly);
    TFormManager& w = Start({"veltrana", "NEWPROJECT", "YK", data, "dwanaście", "extra"});
    // Words past the fifth are kept in Argumenty as they were given.
    EXPECT_EQ(w.Argumenty[5], "extra");
    EXPECT_EQ(dialogs.Messages, QStringList{QString::fromUtf8("Nieprawidłowy identyfikator osoby [dwanaście]!")});
    // A refused id leaves no proband chosen.
    EXPECT_EQ(gTrivoletProjekt->ProbantID, -1);

    // A pipe as data file: refused at once, with the reason.
    TearDown();
    dialogs.Messages.clear();
    SetUp();
    PreviousSettings("");
    QDir().mkpath(DocumentsFolder());
    const QString pipe = DocPath("potok.yk8");
    // mkfifo makes a named pipe. Opening one for reading blocks until a writer appears, so the
    // start must refuse it before any open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // EndsAtOnce runs the start with the listed expectation for the pipe; the start has to return
    // rather than wait.
    EXPECT_TRUE(EndsAtOnce([&] { Start({"veltrana", "NEWPROJECT", "YK", pipe, "12"}); }, {{"pipe", pipe, ENODEV}}));
    EXPECT_EQ(dialogs.Messages, QStringList{"Nie można wczytać danych z pliku [" + pipe +
                                            "]!\nTo nie jest zwykły plik, lecz urządzenie, potok lub gniazdo."});
}

// "NEWPROJECT YK <file> <id>" places the person and the ancestors; with a GEDCOM file the id is the
// cross-reference. In the couple layout a refused question leaves the chart as it was.
TEST_F(Program, CommandLineImportFillsTheChart)
{
    PreviousSettings("");
    QDir().mkpath(DocumentsFolder());
    const QString data = DocPath("rodzina.yk8");
    // A full tree of 3 generations holds 1 + 2 + 4 = 7 people, numbered 1 to 7.
    ASSERT_TRUE(YkPlikBuilder::PelneDrzewo(3).Write(data));
    // Person id "1" is the root of the built tree, so it becomes the proband and fills the chart
    // from cell 0.
    TFormManager& w = Start({"veltrana", "NEWPROJECT", "YK", data, "1"});
    EXPECT_EQ(dialogs.Messages, QStringList{QString::fromUtf8("Dane przodków zostały wczytane!")});
    EXPECT_EQ(gTrivoletProjekt->ProbantID, 1);
    EXPECT_EQ(gTrivoletProjekt->PlikYK, data);
    EXPECT_EQ(gTrivoletProjekt->ProbantOpis, "Imie1 Nazwisko1");
    // Cells 0 to 6 hold Imie1 to Imie7 in order; cell 7, the first of generation 4, stays empty
    // because the tree ends at 3.
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(n - 1)->Imie, QStringLiteral("Imie%1").arg(n));
    EXPECT_TRUE(gTrivoletProjekt->Dane.GetItem(7)->Imie.isEmpty());
    // An import marks the new project modified, so the title shows " *" although nothing was
    // saved.
    EXPECT_TRUE(w.Zmodyfikowany);
    EXPECT_EQ(w.windowTitle(), "Nowy projekt *" + kTitle);
    TearDown();
    dialogs.Messages.clear();

    SetUp();
    PreviousSettings("");
    QDir().mkpath(DocumentsFolder());
    const QString ged = DocPath("rodzina.ged");
    QFile f(ged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // I1 is the child of family F1, whose husband is I2. The import therefore puts Jan in cell 0
    // and his father Adam in cell 1.
    f.write("0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 FAMC @F1@\n0 @I2@ INDI\n1 NAME Adam /Nowak/\n1 FAMS @F1@\n"
            "0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n0 TRLR\n");
    f.close();
    // "GED" selects the GEDCOM reader, and the id is the cross-reference as written, "@I1@".
    Start({"veltrana", "NEWPROJECT", "GED", ged, "@I1@"});
    EXPECT_EQ(dialogs.Messages, QStringList{QString::fromUtf8("Dane przodków zostały wczytane!")});
    EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, "Jan");
    EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(1)->Imie, "Adam");
}

TEST_F(Program, SaveOpenAndTheModifiedFlag)
{
    PreviousSettings("");
    TFormManager& w = Start();
    Modify();
    EXPECT_EQ(w.windowTitle(), "Nowy projekt *" + kTitle);
    // "Zapisz" of a project never saved asks for a name.
    const QString file = DocPath("Projekty/Nowak.tqp");
    // Files is consumed by the next file dialog; here it answers the save dialog that an untitled
    // project needs.
    dialogs.Files = {file};
    w.Zapisz1Click();
    EXPECT_EQ(dialogs.DialogTitles.last(), "Zapisz projekt do pliku");
    // The save dialog opens in gDokumentyPathP and offers only project files.
    EXPECT_EQ(dialogs.DialogFolders.last(), gDokumentyPathP);
    EXPECT_EQ(dialogs.DialogFilters.last(), "Projekty (*.tqp)");
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(w.AktualnyPlik, file);
    EXPECT_FALSE(w.Zmodyfikowany);
    EXPECT_EQ(w.windowTitle(), "Nowak.tqp" + kTitle);

    // Saving the look as a template or as the default template leaves the project unsaved.
    gTrivoletProjekt->Parametry.ZakresKata = 250;
    Modify();
    dialogs.Files = {DocPath("Szablony/wzor.stqp")};
    // Saving as a template does not change the current file or clear the flag; only a project save
    // does.
    w.Zapiszjakoszablon1Click();
    EXPECT_EQ(dialogs.DialogTitles.last(), "Zapisz projekt jako szablon");
    EXPECT_TRUE(QFileInfo(DocPath("Szablony/wzor.stqp")).isFile());
    EXPECT_TRUE(w.Zmodyfikowany);
    EXPECT_EQ(w.AktualnyPlik, file);
    // The menu items' enabled states are refreshed by Plik1Click, so it runs before each check of
    // them.
    w.Plik1Click();
    EXPECT_FALSE(w.Wczytajustawieniazszablonudomylnego1->isEnabled());
    // Writes the default template to SzablonDomyslny; the project stays modified under its old
    // file.
    w.Zapiszjakoszablondomylny1Click();
    EXPECT_TRUE(QFileInfo(w.SzablonDomyslny).isFile());
    EXPECT_TRUE(w.Zmodyfikowany);
    EXPECT_EQ(w.windowTitle(), "Nowak.tqp *" + kTitle);
    w.Plik1Click();
    EXPECT_TRUE(w.Wczytajustawieniazszablonudomylnego1->isEnabled());
    EXPECT_TRUE(w.Ususzablondomylny1->isEnabled());

    // Applying a template's look changes the project: it is still to be saved.
    w.Zapisz1Click();
    EXPECT_FALSE(w.Zmodyfikowany);
    gTrivoletProjekt->Parametry.ZakresKata = 300;
    // The default template's angle 250 replaces the 300 just set.
    w.Wczytajustawieniazszablonudomylnego1Click();
    EXPECT_EQ(gTrivoletProjekt->Parametry.ZakresKata, 250);
    EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, "");
    EXPECT_TRUE(w.Zmodyfikowany);
    // Loading the system settings also marks the project but keeps its file.
    w.Wczytajustawieniasystemowe1Click();
    EXPECT_TRUE(w.Zmodyfikowany);
    EXPECT_EQ(w.AktualnyPlik, file);
    // Deleting the default template removes its file, and the load item is disabled again.
    w.Ususzablondomylny1Click();
    EXPECT_FALSE(QFileInfo(w.SzablonDomyslny).exists());
    w.Plik1Click();
    EXPECT_FALSE(w.Wczytajustawieniazszablonudomylnego1->isEnabled());

    // Opening asks about the changes first; Cancel keeps everything.
    const QString other = ProjectFile("Projekty/Inny.tqp", "Inny projekt");
    // Cancel to the save question stops the open before any file dialog, so Files need not be set.
    dialogs.Answers = {TAnswer::Cancel};
    w.Otwrz1Click();
    EXPECT_EQ(w.AktualnyPlik, file);
    EXPECT_EQ(dialogs.Questions.last(), QString::fromUtf8("Uwaga|Projekt został zmodyfikowany.\n\nCzy zapisać zmiany?"));
    // No skips saving and goes on to the open dialog, which takes the other project.
    dialogs.Answers = {TAnswer::No};
    dialogs.Files = {other};
    w.Otwrz1Click();
    EXPECT_EQ(dialogs.DialogTitles.last(), "Wybierz plik z projektem");
    EXPECT_EQ(w.AktualnyPlik, other);
    EXPECT_EQ(gTrivoletProjekt->Name, "Inny projekt");
    EXPECT_FALSE(w.Zmodyfikowany);
    EXPECT_EQ(w.windowTitle(), "Inny.tqp" + kTitle);

    // "Nowy" on a modified project answered Yes saves it first.
    gTrivoletProjekt->Name = "Zmieniony";
    Modify();
    // Yes saves the modified project to its file, the other project, before a new one replaces it.
    // The project is read back from disk below to show the save happened.
    dialogs.Answers = {TAnswer::Yes};
    w.Nowy1Click();
    EXPECT_EQ(w.AktualnyPlik, "");
    EXPECT_EQ(w.windowTitle(), "Nowy projekt" + kTitle);
    TQ_TrivoletProjekt check;
    ASSERT_TRUE(WczytajProjekt(check, other, true, false));
    EXPECT_EQ(check.Name, "Zmieniony");
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join("\n").toStdString();
}

TEST_F(Program, FailedSaveKeepsTheFlagAndTheOldFileAndSaysSo)
{
    const QString file = ProjectFile("Projekty/Kowalski.tqp", "Kowalscy");
    PreviousSettings(file);
    TFormManager& w = Start();
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    gTrivoletProjekt->Name = "Zmieniony";
    Modify();
    // A folder that cannot be made: a file stands where it would be.
    QFile blocker(DocPath("Projekty/plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString bad = DocPath("Projekty/plik/Nowy.tqp");
    dialogs.Files = {bad};
    // Save-as to the blocked path must fail without touching the current file or the flag.
    w.Zapiszjako1Click();
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages.first().startsWith(QString::fromUtf8("Nie można zapisać pliku [") + bad + "]!"));
    EXPECT_TRUE(w.Zmodyfikowany);
    EXPECT_EQ(w.AktualnyPlik, file);
    // The title keeps the old file name and the " *".
    EXPECT_EQ(w.windowTitle(), "Kowalski.tqp *" + kTitle);
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // The close question then stays open when the save did not happen.
    dialogs.Answers = {TAnswer::Yes};
    // Pointing the current file at the blocked path makes the Yes answer's save fail, so close
    // must be refused.
    w.AktualnyPlik = bad;
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.Zmodyfikowany);
}

// A settings file too large to be read: the program starts with its defaults, says so once, and the close leaves
// the file as it was.
TEST_F(Program, SettingsFileNotReadIsNamedOnceAndLeftAtClose)
{
    PreviousSettings("");
    QFile file(ProgramIniFile());
    // 8 << 20 is 8,388,608 bytes of zeros added after the written keys; resize leaves the file
    // sparse on file systems that allow it.
    ASSERT_TRUE(file.resize(8 << 20)); // sparse
    // The bytes are taken after the resize, so the final comparison covers the oversized file as
    // the program found it.
    const QByteArray before = [] {
        QFile in(ProgramIniFile());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    TFormManager& w = Start();
    // The refusal is reported exactly once at start, with the path and then the reason.
    ASSERT_EQ(dialogs.Messages.size(), 1) << dialogs.Messages.join('\n').toStdString();
    EXPECT_TRUE(dialogs.Messages.first().startsWith(QString::fromUtf8("Nie wczytano pliku ustawień [") + gIniFile + "]"));
    EXPECT_TRUE(dialogs.Messages.first().endsWith(QString::fromUtf8("\nPlik jest za duży.")));
    // PreviousSettings wrote "0" for the quick-start key, but the file was not read, so the
    // default true is in force.
    EXPECT_TRUE(gPokazOknoStart) << "the defaults are used";
    // The quick-start window the defaults brought up is hidden, so only the main window's close is
    // tested.
    if (FormStartProgram)
        FormStartProgram->hide();
    EXPECT_TRUE(w.close());
    // Close adds no second message and does not write the unread file.
    EXPECT_EQ(dialogs.Messages.size(), 1);
    QFile after(ProgramIniFile());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == before) << "the file is left as it was";
}

TEST_F(Program, CloseQuestionYesNoCancel)
{
    PreviousSettings("");
    TFormManager& w = Start();
    Modify();
    dialogs.Answers = {TAnswer::Cancel};
    // Cancel keeps the window open. The version key is absent, so the close did not write the
    // settings.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(QFileInfo(gIniFile).exists() && Ini().contains("Ogolne/Wersja"));
    // Yes, then a cancelled save dialog: the window stays and the project stays modified.
    dialogs.Answers = {TAnswer::Yes};
    // An empty file name stands for a cancelled save dialog.
    dialogs.Files = {QString()};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.Zmodyfikowany);
    // Yes with a file: saved, then closed.
    dialogs.Answers = {TAnswer::Yes};
    dialogs.Files = {DocPath("Projekty/Zamkniety.tqp")};
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(QFileInfo(DocPath("Projekty/Zamkniety.tqp")).isFile());
    EXPECT_EQ(Ini().value("Baza/LastProject").toString(), DocPath("Projekty/Zamkniety.tqp"));
    // One question for each of the three close attempts.
    EXPECT_EQ(dialogs.Questions.size(), 3);
}

TEST_F(Program, CloseAnsweredNoDropsTheChanges)
{
    const QString file = ProjectFile("Projekty/Kowalski.tqp", "Kowalscy");
    PreviousSettings(file);
    TFormManager& w = Start();
    gTrivoletProjekt->Name = "Zmieniony";
    Modify();
    dialogs.Answers = {TAnswer::No};
    // No closes without saving: the file still holds the old name. The last project is still
    // recorded.
    EXPECT_TRUE(w.close());
    TQ_TrivoletProjekt check;
    ASSERT_TRUE(WczytajProjekt(check, file, true, false));
    EXPECT_EQ(check.Name, "Kowalscy");
    EXPECT_EQ(Ini().value("Baza/LastProject").toString(), file);
}

TEST_F(Program, ClearingTheAncestorsAsksAndMarksTheProject)
{
    const QString file = ProjectFile("Projekty/Kowalski.tqp", "Kowalscy");
    PreviousSettings(file);
    TFormManager& w = Start();
    // A data-file path is set first to show the clearing leaves it in place.
    gTrivoletProjekt->PlikYK = "dane.yk8";
    // No leaves the ancestors and the flag untouched.
    dialogs.Answers = {TAnswer::No};
    w.Usudanezprojektu1Click();
    EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, "Jan");
    EXPECT_FALSE(w.Zmodyfikowany);
    dialogs.Answers = {TAnswer::Yes};
    w.Usudanezprojektu1Click();
    EXPECT_EQ(dialogs.Questions.last(),
              QString::fromUtf8("Uwaga|Czy chcesz usunąć z projektu wszystkie dane przodków?"));
    EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, "");
    // After clearing, header item 1 holds its placeholder text.
    EXPECT_EQ(gTrivoletProjekt->Naglowek.Item(1).Tresc, QString::fromUtf8("Imię i nazwisko probanta"));
    EXPECT_EQ(gTrivoletProjekt->PlikYK, "dane.yk8");
    EXPECT_TRUE(w.Zmodyfikowany);
    // Clearing does not count as settings having been applied in the settings window.
    EXPECT_FALSE(FormUstawienia->Zastosowano);
}

TEST_F(Program, ExportWritesPdfPngAndJpegAndOpensThem)
{
    REQUIRE_RENDERER();
    const QString file = ProjectFile("Projekty/Kowalski.tqp", "Kowalscy", 5);
    PreviousSettings(file);
    TFormManager& w = Start();
    struct Case {
        int kind;
        QString extension;
    };
    // Kinds 1, 2 and 3 of Eksportuj are PDF, PNG and JPEG; each goes to a folder named after its
    // extension in capitals under gDokumentyPathE.
    for (const Case& c : {Case{1, "pdf"}, Case{2, "png"}, Case{3, "jpeg"}}) {
        const QString folder = QDir(gDokumentyPathE).filePath(c.extension.toUpper());
        const QString target = QDir(folder).filePath("Kowalski." + c.extension);
        dialogs.Files = {target};
        w.Eksportuj(c.kind);
        EXPECT_TRUE(QFileInfo(folder).isDir()) << "the export makes its folder";
        EXPECT_EQ(dialogs.DialogFolders.last(), folder);
        // The dialog suggests the project file's base name with the export extension.
        EXPECT_EQ(dialogs.DialogFileNames.last(), "Kowalski." + c.extension);
        EXPECT_EQ(dialogs.DialogTitles.last(), "Zapisz do pliku: " + c.extension.toUpper());
        EXPECT_EQ(dialogs.DialogFilters.last(), "Pliki (*." + c.extension + ")");
        ASSERT_TRUE(QFileInfo(target).isFile()) << c.extension.toStdString();
        ASSERT_FALSE(dialogs.Opened.isEmpty());
        EXPECT_EQ(dialogs.Opened.last(), QUrl::fromLocalFile(target));
    }
    std::unique_ptr<poppler::document> pdf(
        poppler::document::load_from_file(QDir(gDokumentyPathE).filePath("PDF/Kowalski.pdf").toStdString()));
    ASSERT_TRUE(pdf);
    // A chart of 5 generations fits one PDF page.
    EXPECT_EQ(pdf->pages(), 1);
    for (const char* picture : {"PNG/Kowalski.png", "JPEG/Kowalski.jpeg"}) {
        const QImage image(QDir(gDokumentyPathE).filePath(picture));
        EXPECT_FALSE(image.isNull()) << picture;
        EXPECT_GT(image.width(), 100);
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join("\n").toStdString();
}

// The built-in passwords are settings: an exported PDF's owner password is the configured one. The renderer
// draws the built-in pictures from the program's one template store.
TEST_F(Program, RendererGetsTheTemplateStoreAndTheConfiguredPdfPassword)
{
    REQUIRE_RENDERER();
    const QString file = ProjectFile("Projekty/Kowalski.tqp", "Kowalscy", 3);
    PreviousSettings(file);
    // The PDF password is placed in the settings file before start, so the program reads it from
    // there.
    QSettings(ProgramIniFile(), QSettings::IniFormat)
        .setValue("Hasla/Pdf", "Haslo-Wlasciciela-7");
    TFormManager& w = Start();
    ASSERT_TRUE(gFileTemplates);
    // The drawing object and the program share one template store, not a copy.
    EXPECT_EQ(gTrivoletDraw->Templates, gFileTemplates);
    const TQ_FileTemplate* motif = gFileTemplates->GetTemplate("tlo_1.shp", true);
    ASSERT_TRUE(motif);
    EXPECT_TRUE(motif->Data.startsWith("\xFF\xD8\xFF")) << "deciphers to the JPEG built beside the program";

    const QString target = DocPath("Eksport/PDF/Kowalski.pdf");
    dialogs.Files = {target};
    w.Eksportuj(1);
    ASSERT_TRUE(QFileInfo(target).isFile());
    // The file is opened once with the configured password and once with none; *password != 0 is
    // true only for the non-empty one.
    for (const char* password : {"Haslo-Wlasciciela-7", ""}) {
        QPDF pdf;
        pdf.processFile(target.toStdString().c_str(), password);
        EXPECT_EQ(pdf.ownerPasswordMatched(), *password != 0) << password;
    }
    // After UstawieniaIni(false) runs, the settings file still has no Hasla/Szablony key.
    w.UstawieniaIni(false);
    EXPECT_FALSE(Ini().contains("Hasla/Szablony")) << "built-in passwords are never written out";
}

TEST_F(Program, ExportNeverOpensAFileThatWasNotWritten)
{
    const QString file = ProjectFile("Projekty/Kowalski.tqp", "Kowalscy", 5);
    PreviousSettings(file);
    TFormManager& w = Start();
    // A file named "zajete" stands where the folder of the chosen path would be.
    QFile blocker(DocPath("Eksport/zajete"));
    QDir().mkpath(DocPath("Eksport"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked = DocPath("Eksport/zajete/Kowalski.out");
    // All three kinds get the same blocked path; the ".out" extension does not matter because the
    // folder fails first.
    for (int kind : {1, 2, 3}) {
        dialogs.Files = {blocked};
        w.Eksportuj(kind);
    }
    // A folder standing where the file should be is no written file either, nor a pipe, which stays a pipe.
    QDir().mkpath(DocPath("Eksport/PDF/Kowalski.pdf"));
    dialogs.Files = {DocPath("Eksport/PDF/Kowalski.pdf")};
    w.Eksportuj(1);
    const QString pipe = DocPath("Eksport/PNG/Kowalski.png");
    QDir().mkpath(DocPath("Eksport/PNG"));
    // A named pipe at the PNG target. Writing there must be refused, and it stays a pipe.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    dialogs.Files = {pipe};
    w.Eksportuj(2);
    EXPECT_TRUE(IsNodeOfKind(pipe, S_IFIFO));
    // No failed export is opened.
    EXPECT_TRUE(dialogs.Opened.isEmpty());
    // Each says so in Polish only: the file, then why, never the system's English text.
    const QString notAFolder = QString::fromUtf8("Nie można zapisać pliku [") + blocked
                               + QString::fromUtf8("]!\n\nCzęść ścieżki nie jest folderem.");
    // Five messages in order: three for the missing folder, then the folder, then the pipe.
    EXPECT_EQ(dialogs.Messages,
              (QStringList{notAFolder, notAFolder, notAFolder,
                           QString::fromUtf8("Nie można zapisać pliku [") + DocPath("Eksport/PDF/Kowalski.pdf")
                               + QString::fromUtf8("]!\n\nW tym miejscu jest folder o tej samej nazwie."),
                           QString::fromUtf8("Nie można zapisać pliku [") + pipe
                               + QString::fromUtf8("]!\n\nW tym miejscu jest urządzenie, potok lub gniazdo, a nie "
                                                   "zwykły plik.")}));
    // Each export made its type's folder before the dialog opened in it.
    for (const char* folder : {"Eksport/PDF", "Eksport/PNG", "Eksport/JPEG"})
        EXPECT_TRUE(QFileInfo(DocPath(folder)).isDir()) << folder;
}

TEST_F(Program, ExportThatNoViewerOpensSaysWhereItWasSaved)
{
    const QString file = ProjectFile("Projekty/Kowalski.tqp", "Kowalscy", 5);
    PreviousSettings(file);
    TFormManager& w = Start();
    dialogs.OpenUrlResult = false;
    const QString target = DocPath("Eksport/PNG/Kowalski.png");
    dialogs.Files = {target};
    w.Eksportuj(2);
    ASSERT_TRUE(QFileInfo(target).isFile());
    // The open was still tried once, with the written file.
    EXPECT_EQ(dialogs.Opened, QList<QUrl>{QUrl::fromLocalFile(target)});
    EXPECT_EQ(dialogs.Messages, QStringList{QString::fromUtf8("Plik został zapisany:\n") + target
                                            + QString::fromUtf8("\n\nNie można go otworzyć: brak programu do "
                                                                "przeglądania plików PNG.")});
    // Opened by a viewer, it needs no word.
    dialogs.OpenUrlResult = true;
    dialogs.Messages.clear();
    dialogs.Files = {target};
    // The same target again: the export overwrites the earlier file, and a successful open needs
    // no message.
    w.Eksportuj(2);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(Program, ExportThatCannotBeDrawnDoesNotBlameTheDisk)
{
    REQUIRE_RENDERER();
    // A strip of a sheet stretches the fan page of a full chart past what can be turned into pixels.
    TQ_TrivoletProjekt p;
    ASSERT_TRUE(WczytajProjekt(p, QString(), true, true));
    p.Parametry.PokoleniaNum = 9;
    p.Parametry.ZakresKata = 360;
    p.Parametry.KartkaWidth = 20;
    p.Parametry.KartkaInnerWidth = 10;
    p.Parametry.KartkaHeight = p.Parametry.KartkaInnerHeight = 120;
    const QString file = DocPath("Projekty/Pasek.tqp");
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(ZapiszProjekt(p, file, false));
    PreviousSettings(file);
    TFormManager& w = Start();
    dialogs.Files = {DocPath("Eksport/PNG/Pasek.png")};
    w.Eksportuj(2);
    // The failure is reported as a generation error, and nothing is opened.
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages.first().startsWith(QString::fromUtf8("Błąd podczas generowania pliku PNG")))
        << qPrintable(dialogs.Messages.first());
    EXPECT_TRUE(dialogs.Opened.isEmpty());
    // The PDF of the same chart is written and opened.
    dialogs.Files = {DocPath("Eksport/PDF/Pasek.pdf")};
    w.Eksportuj(1);
    // The PDF of the same chart succeeds: no new message and one open.
    EXPECT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Opened.size(), 1);
}

TEST_F(Program, ExportOfAnUnsavedProjectAsksForAProjectFileFirst)
{
    PreviousSettings("");
    TFormManager& w = Start();
    // An empty file name cancels the save dialog the export asks for first.
    dialogs.Files = {QString()};
    w.Eksportuj(2);
    EXPECT_EQ(dialogs.Messages,
              QStringList{QString::fromUtf8("Aby wykonać tę funkcję, należy zapisać projekt do pliku!")});
    EXPECT_EQ(dialogs.DialogTitles, QStringList{"Zapisz projekt do pliku"});
    EXPECT_TRUE(dialogs.Opened.isEmpty());
}

TEST_F(Program, ZoomPanAndAClickThatSelectsACell)
{
    REQUIRE_RENDERER();
    const QString file = ProjectFile("Projekty/Kowalski.tqp", "Kowalscy", 5);
    PreviousSettings(file);
    TFormManager& w = Start();
    TQ_View& view = *gTrivoletView;
    ASSERT_TRUE(view.HasImage());
    // The start leaves the view fitted to the page, so the scale after start is the fit scale.
    const double fit = view.Scale;
    EXPECT_DOUBLE_EQ(fit, view.FitScale);
    // Zoom commands and the wheel step by 0.05.
    w.Powieksz();
    EXPECT_NEAR(view.Scale, fit + 0.05, 1e-9);
    const QPointF inside(w.PaintBoxDraw->width() / 2.0, w.PaintBoxDraw->height() / 2.0);
    QWheelEvent wheel(inside, w.PaintBoxDraw->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w.PaintBoxDraw, &wheel);
    EXPECT_NEAR(view.Scale, fit + 0.10, 1e-9);
    // The wheel over the margin is swallowed.
    w.FormMouseWheel(QPointF(2, 2), 120);
    EXPECT_NEAR(view.Scale, fit + 0.10, 1e-9);
    w.FormKeyDown(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_NEAR(view.Scale, fit + 0.15, 1e-9);
    // A drag moves the view.
    const double panX = view.PanX;
    // Press, a small move, then a move 60 px left of the start and release. Dragging left raises
    // PanX, and the view is no longer dragging after release.
    QTest::mousePress(w.PaintBoxDraw, Qt::LeftButton, {}, inside.toPoint());
    QTest::mouseMove(w.PaintBoxDraw, (inside + QPointF(5, 0)).toPoint());
    QTest::mouseMove(w.PaintBoxDraw, (inside - QPointF(60, 0)).toPoint());
    QTest::mouseRelease(w.PaintBoxDraw, Qt::LeftButton, {}, (inside - QPointF(60, 0)).toPoint());
    EXPECT_GT(view.PanX, panX);
    EXPECT_FALSE(view.IsDragging());
    // An arrow key moves by 90 image pixels.
    const double panY = view.PanY;
    // Down moves 90 image pixels whatever the zoom, so PanY rises by exactly 90.
    w.FormKeyDown(Qt::Key_Down, Qt::NoModifier);
    EXPECT_NEAR(view.PanY, panY + 90, 1e-6);
    w.PowiekszDoStrony();
    EXPECT_DOUBLE_EQ(view.Scale, fit);

    // A click in the middle of the father's cell selects number 2.
    const TQ_DaneItem& father = *gTrivoletProjekt->Dane.GetItem(1);
    ASSERT_EQ(father.Generation, 2);
    // The middle of the father's cell: the mean of its inner and outer radius, and the middle of
    // its angle span. 90 degrees are taken off to measure from the fan's top, then converted to
    // radians.
    const double r = (father.OuterRadius + father.InnerRadius) / 2;
    const double a = (father.StartAngle + father.SpanAngle / 2 - 90) * M_PI / 180;
    const QPointF centre = ChartRenderer::FanCentre();
    const QPointF chart(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    // Chart units are doubled to image pixels, then shifted by the pan, scaled and offset. For
    // example chart x 100, PanX 0, Scale 0.5, OffsetX 10 and Margin 5 give (200 - 0) * 0.5 + 10 +
    // 5 = 115.
    const QPointF onBox((2 * chart.x() - view.PanX) * view.Scale + view.OffsetX + view.Margin,
                        (2 * chart.y() - view.PanY) * view.Scale + view.OffsetY + view.Margin);
    QTest::mouseClick(w.PaintBoxDraw, Qt::LeftButton, {}, onBox.toPoint());
    EXPECT_EQ(view.SelectedNumber, 2);
    EXPECT_EQ(view.SelectedGeneration, 2);
    // A click in the margin changes nothing; one in a blank corner of the chart clears the selection.
    QTest::mouseClick(w.PaintBoxDraw, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(view.SelectedNumber, 2);
    // Three pixels inside the viewport's top-left corner the chart is blank, so the click clears
    // the selection to -1.
    QTest::mouseClick(w.PaintBoxDraw, Qt::LeftButton, {},
                      QPoint(int(view.Margin + view.OffsetX + 3), int(view.Margin + view.OffsetY + 3)));
    EXPECT_EQ(view.SelectedNumber, -1);
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join("\n").toStdString();
}

TEST_F(Program, RegenerationKeepsZoomAndCentre)
{
    REQUIRE_RENDERER();
    const QString file = ProjectFile("Projekty/Kowalski.tqp", "Kowalscy", 5);
    PreviousSettings(file);
    TFormManager& w = Start();
    TQ_View& view = *gTrivoletView;
    for (int i = 0; i < 4; ++i)
        w.Powieksz();
    const double scale = view.Scale;
    // The viewport centre in widget pixels is truncated, as the view does; dividing by the scale
    // and adding the pan gives the image point under it.
    const double cx = std::trunc(view.ViewWidth * 0.5), cy = std::trunc(view.ViewHeight * 0.5);
    const QPointF centre(cx / view.Scale + view.PanX, cy / view.Scale + view.PanY);
    // Regeneration with true keeps the scale and the image point at the centre; with false it
    // refits.
    w.GenerujTrivolet(true);
    EXPECT_DOUBLE_EQ(view.Scale, scale);
    EXPECT_NEAR(cx / view.Scale + view.PanX, centre.x(), 1e-6);
    EXPECT_NEAR(cy / view.Scale + view.PanY, centre.y(), 1e-6);
    w.GenerujTrivolet(false);
    EXPECT_DOUBLE_EQ(view.Scale, view.FitScale);
}

// What the preview shows of the chart the program drew, shrunk to a few blocks of averaged colour: the paint box's
// own painting against the part of the preview image the view has in sight, so that small differences of
// smoothing and rounding vanish while a blank, shifted or stale picture does not.
namespace {

struct PreviewShot {
    // Scaled back to the widget's size, since grab returns device pixels.
    QImage shown;  // grabbed from the widget
    QImage drawn;  // cut from the view's preview image
};

QImage Blocks(const QImage& image)
{
    // Reduced to 32 by 24 blocks with smooth scaling, so each block is an average of its area and
    // small offsets wash out.
    return image.convertToFormat(QImage::Format_RGB32).scaled(32, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

PreviewShot ShootPreview(TFormManager& w)
{
    const TQ_View& view = *gTrivoletView;
    QImage grab = w.PaintBoxDraw->grab().toImage();
    grab = grab.scaled(w.PaintBoxDraw->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The viewport less its outline.
    const double inset = 4;
    // The offsets are truncated to whole pixels.
    const QRectF onBox(view.Margin + int(view.OffsetX) + inset, view.Margin + int(view.OffsetY) + inset,
                       view.ViewWidth - 2 * inset, view.ViewHeight - 2 * inset);
    // The same rectangle in image pixels: the inset is divided by the scale and added to the pan.
    // For example inset 4 at scale 0.5 is 8 image pixels.
    const QRectF onImage(view.PanX + inset / view.Scale, view.PanY + inset / view.Scale,
                         onBox.width() / view.Scale, onBox.height() / view.Scale);
    return {Blocks(grab.copy(onBox.toRect())), Blocks(view.Image().copy(onImage.toRect()))};
}

// The largest difference of one colour channel between blocks at the same place.
int BlockDifference(const QImage& a, const QImage& b)
{
    // Both images are taken to be the same size, 32 by 24 from Blocks. For example blocks (10,
    // 200, 30) and (40, 190, 30) differ by 30, the red channel.
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            most = std::max({most, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                             std::abs(p.blue() - q.blue())});
        }
    return most;
}

} // namespace

TEST_F(Program, PreviewShowsTheDrawnChartAndFollowsItsChanges)
{
    REQUIRE_RENDERER();
    PreviousSettings(ProjectFile("Projekty/Kowalski.tqp", "Kowalscy", 5));
    TFormManager& w = Start();
    TQ_View& view = *gTrivoletView;
    ASSERT_TRUE(view.HasImage());
    // A shown picture within 24 of the drawn one counts as the same; a step must move the drawn
    // picture by more than 80.
    constexpr int kSame = 24;       // smoothing and rounding stay below this
    constexpr int kDifferent = 80;  // a blank or another picture goes beyond it

    // A white reference of block size shows the chart is not blank before any step.
    QImage white(32, 24, QImage::Format_RGB32);
    white.fill(Qt::white);
    PreviewShot before = ShootPreview(w);
    ASSERT_GT(BlockDifference(before.drawn, white), kDifferent) << "the chart is not blank";
    EXPECT_LE(BlockDifference(before.shown, before.drawn), kSame) << "the whole page";

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"zoomed in and moved",
         [&w] {
             for (int i = 0; i < 6; ++i)
                 w.Powieksz();
             w.FormKeyDown(Qt::Key_Down, Qt::NoModifier);
             w.FormKeyDown(Qt::Key_Right, Qt::NoModifier);
         }},
        {"another background",
         [&w] {
             TQ_Tlo& tlo = w.Projekt->Tlo;
             // A background of type -1 with two colours, then regeneration, changes the page's
             // pixels themselves.
             tlo.TypZdjecia = -1;
             tlo.TloKolorFrom = 0x00802010;
             tlo.TloKolorTo = 0x00204080;
             w.GenerujTrivolet(true);
         }},
        {"whole page again", [&w] { w.PowiekszDoStrony(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        Settle();
        const PreviewShot after = ShootPreview(w);
        // The step changes what is in sight, so a widget still showing the old picture would fail.
        ASSERT_GT(BlockDifference(after.drawn, before.drawn), kDifferent);
        EXPECT_LE(BlockDifference(after.shown, after.drawn), kSame);
        // Each step is compared with the previous step's shot, not with the first.
        before = after;
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join("\n").toStdString();
}

// The number of generations chosen in the settings window and "OK", as the user does it.
void ChooseGenerations(TFormManager& w, int generations)
{
    // The timer is queued first because Ustawienia blocks in the settings window's modal loop; the
    // callback runs inside it and ends it with OK.
    QTimer::singleShot(0, FormUstawienia, [generations] {
        QComboBox* box = FormUstawienia->Strona<TUstawieniaParametry>()->AdvComboBoxLiczbaPokolen;
        // The item whose text is the number is chosen; a number that is not listed gives findText
        // -1 and leaves no item chosen.
        box->setCurrentIndex(box->findText(QString::number(generations)));
        FormUstawienia->AdvGlowButtonOK->click();
    });
    w.Ustawienia(2);
}

TEST_F(Program, RegenerationOfAnotherPageKeepsTheWholePageInSight)
{
    REQUIRE_RENDERER();
    PreviousSettings(ProjectFile("Projekty/Kowalski.tqp", "Kowalscy", 6));
    TFormManager& w = Start();
    TQ_View& view = *gTrivoletView;
    ASSERT_DOUBLE_EQ(view.Scale, view.FitScale);
    // A fitted view stays fitted whichever way the page changes.
    for (int generations : {8, 9, 5, 7}) {
        SCOPED_TRACE(generations);
        const QSizeF before(view.ImageWidth, view.ImageHeight);
        ChooseGenerations(w, generations);
        ASSERT_EQ(gTrivoletProjekt->Parametry.PokoleniaNum, generations);
        EXPECT_NE(QSizeF(view.ImageWidth, view.ImageHeight), before) << "the page follows the fan";
        EXPECT_DOUBLE_EQ(view.Scale, view.FitScale);
        EXPECT_EQ(view.PanX, 0);
        EXPECT_EQ(view.PanY, 0);
    }
    // A zoomed view keeps its zoom through a change of the page.
    w.Powieksz();
    w.Powieksz();
    const double scale = view.Scale;
    ChooseGenerations(w, 9);
    EXPECT_DOUBLE_EQ(view.Scale, scale);
    EXPECT_GT(view.Scale, view.FitScale);
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join("\n").toStdString();
}

TEST_F(Program, QuickStartAndAboutWindows)
{
    PreviousSettings("", true);
    TFormManager& w = Start();
    ASSERT_TRUE(FormStartProgram->isVisible());
    // The start read "1" for the quick-start key, so the box is unchecked.
    EXPECT_FALSE(FormStartProgram->AdvOfficeCheckBoxPokaz->isChecked());
    EXPECT_EQ(FormStartProgram->AdvOfficeCheckBoxPokaz->text(), QString::fromUtf8("Nie pokazuj więcej tego okna"));
    FormStartProgram->AdvOfficeCheckBoxPokaz->setChecked(true);
    // Checking the box and closing the window turns the quick start off.
    FormStartProgram->close(); // the close box acts as "Zamknij"
    EXPECT_FALSE(gPokazOknoStart);
    // Opened again from the menu, the window shows the box checked.
    w.Szybkistart1Click();
    EXPECT_TRUE(FormStartProgram->isVisible());
    EXPECT_TRUE(FormStartProgram->AdvOfficeCheckBoxPokaz->isChecked());
    FormStartProgram->reject();
    EXPECT_TRUE(w.close());
    // Close stores the quick-start setting as "0".
    EXPECT_EQ(Ini().value("Ogolne/gPokazOknoStart").toString(), "0");
    EXPECT_TRUE(FormStartProgram->HelpText().contains(QString::fromUtf8("Przesuwanie widoku")));

    // The about window is modal; the queued accept closes it once it opens.
    InModal(FormOProgramie, [] { FormOProgramie->accept(); });
    w.Oprogramie1Click();
    EXPECT_EQ(FormOProgramie->windowTitle(), "Veltrana v.1.3.1.0");
}

TEST_F(Program, HelpAndUpdatePagesOpenInTheBrowser)
{
    PreviousSettings("");
    TFormManager& w = Start();
    // Hosts are set after start, so the addresses below are built from them when each command
    // runs.
    gWebServerHost = "www.example.org";
    gHelpServerHost = "pomoc.example.org";
    w.Wywietlpomoc1Click();
    w.Sprawdz();
    // The help page uses https on the help host. The update page uses http on the web host and
    // carries the program id and version.
    EXPECT_EQ(dialogs.Opened, (QList<QUrl>{QUrl("https://pomoc.example.org/pomoc-techniczna/pomoc-veltrana/"),
                                           QUrl("http://www.example.org/update.php?id=TQ&ver=1.3.1.0")}));
}

// Where no browser opens a page, a message gives its address, for the help, the update page and the settings help.
TEST_F(Program, PageThatNoBrowserOpensShowsItsAddress)
{
    PreviousSettings("");
    TFormManager& w = Start();
    gWebServerHost = "www.example.org";
    gHelpServerHost = "pomoc.example.org";
    dialogs.OpenUrlResult = false;
    struct Case {
        std::function<void()> command;
        QString address;
    };
    // The settings window's help button builds its address on the web host, not on the help host.
    const Case cases[] = {
        {[&] { w.Wywietlpomoc1Click(); }, "https://pomoc.example.org/pomoc-techniczna/pomoc-veltrana/"},
        {[&] { w.Sprawdz(); }, "http://www.example.org/update.php?id=TQ&ver=1.3.1.0"},
        {[] { FormUstawienia->Strona<TUstawieniaParametry>()->SpeedButton3Click(); },
         "https://www.example.org/pomoc-techniczna/pomoc-veltrana/"},
    };
    // Each command tries the browser once, then gives one message ending with the address.
    for (const Case& c : cases) {
        dialogs.Messages.clear();
        dialogs.Opened.clear();
        c.command();
        EXPECT_EQ(dialogs.Opened, QList<QUrl>{QUrl(c.address)});
        EXPECT_EQ(dialogs.Messages, QStringList{QString::fromUtf8("Nie można otworzyć strony w przeglądarce "
                                                                  "internetowej.\n\nAby ją wyświetlić, wpisz w "
                                                                  "przeglądarce adres:\n") + c.address});
    }
    // Opened by a browser, it needs no word.
    dialogs.OpenUrlResult = true;
    dialogs.Messages.clear();
    w.Wywietlpomoc1Click();
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST(Conversion, NamesItsPicturesPng)
{
    // One name per page, numbered from 1, beside the PDF with extension png; a count of 0 gives no
    // names.
    EXPECT_EQ(TFormManager::ConvertTargets("/tmp/a.pdf", 3),
              (QStringList{"/tmp/a_1.png", "/tmp/a_2.png", "/tmp/a_3.png"}));
    EXPECT_TRUE(TFormManager::ConvertTargets("/tmp/a.pdf", 0).isEmpty());
}

TEST_F(Program, ConversionWritesOnePictureAPage)
{
    REQUIRE_RENDERER();
    const QString file = ProjectFile("Projekty/Kowalski.tqp", "Kowalscy", 5);
    PreviousSettings(file);
    TFormManager& w = Start();
    const QString pdf = DocPath("Eksport/PDF/Kowalski.pdf");
    dialogs.Files = {pdf};
    // The conversion reads a PDF the program itself just exported.
    w.Eksportuj(1);
    ASSERT_TRUE(QFileInfo(pdf).isFile());
    dialogs.Files = {pdf};
    w.Konert1Click();
    // The conversion's open dialog offers PDF files only.
    EXPECT_EQ(dialogs.DialogFilters.last(), "*.pdf");
    // The page is rendered at 300 dpi: read its header rather than the whole picture.
    QImageReader page(DocPath("Eksport/PDF/Kowalski_1.png"));
    EXPECT_EQ(page.format(), "png");
    // More than 1000 pixels wide shows the page was rendered at high resolution, not at screen
    // size.
    EXPECT_GT(page.size().width(), 1000);
    // Only PNG pictures are written; no JPEG appears beside the PDF.
    EXPECT_FALSE(QFileInfo(DocPath("Eksport/PDF/Kowalski_1.jpeg")).exists());
}
