// The typical use of the program from start to finish, through the windows' own controls and the dialogs'
// answers only: import, styling, a cell's surname and photo, save, PDF, quit and start again.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <poppler-document.h>
#include <poppler-page.h>

#include "genealogy/yk_baza.h"
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "render/tq_view.h"
#include "services/globalneunit.h"
#include "ui/chartrenderer.h"
#include "ui/formedycjadanychsingle.h"
#include "ui/formlistaosobxq.h"
#include "ui/formmanager.h"
#include "ui/formustawienia.h"
#include "ui/formustawienia_import.h"
#include "ui/formustawienia_kolory.h"
#include "ui/formustawienia_naglowek.h"
#include "ui/formustawienia_page.h"
#include "ui/formustawienia_parametry.h"
#include "ui/programstart.h"
#include "chart_cell_point.h"
#include "support/shared_testdata.h"
#include "ui_test_support.h"

namespace {

// Five passes of the event loop rather than one, so that events posted while earlier ones are
// handled, such as repaints and zero-delay timers, also run before the test looks at the result.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// One data file and the proband found in it by the chooser's search.
struct DataCase {
    // Used as the test's name suffix by the generator at the bottom and printed by PrintTo, so it
    // must stay a plain identifier such as "Gedcom".
    const char* Name;
    bool Shared;        // a real file of the shared test data, else one of tests/data
    const char* File;   // in its folder
    // Typed into the chooser's search box to narrow its list before the proband's row is selected.
    QString Search;
    int ProbantId;      // the proband's id in a Yakronik file
    QString ProbantRef; // or its cross-reference in a GEDCOM file
    int Filled;         // cells the import fills at nine generations
};

// Found by gtest for this parameter type, so failure messages name the case instead of dumping the
// struct's bytes.
void PrintTo(const DataCase& c, std::ostream* os)
{
    *os << c.Name;
}

QString DataFile(const DataCase& c)
{
    // Shared files come from the shared test data; the others sit in the build's test data folder,
    // so "yk_rodzina.yk8" becomes VELTRANA_TEST_DATA "/yk_rodzina.yk8".
    return c.Shared ? SharedTestdata(QString::fromUtf8(c.File)) : QStringLiteral(VELTRANA_TEST_DATA "/") + c.File;
}

// Non-ASCII letters and a hyphen, so the PDF text check at the end also covers how the surname's
// letters come through.
const QString kSurname = QStringLiteral("Gołębiowski-Zawisza");
// Given to the colour dialog through dialogs.Colours and expected back in tone 1 of the project's
// colours.
const TColor kColour = 0x2040C0;
// Picked in the generations box by its text, so the box must list "5".
const int kGenerations = 5;
// The proband's cell: its lines stand level, so the PDF's text holds them whole.
const int kCell = 1;

// Each test starts from emptied user folders and a fresh set of program objects, with every dialog
// answered by the scripted TTestDialogs.
struct TypicalUse : testing::TestWithParam<DataCase> {
    TTestDialogs dialogs;
    QStringList renderMessages;

    // Folders are cleared before the settings file is written, and the dialogs are installed
    // before the program objects exist, so no real dialog can appear; QuietStart keeps the start
    // window and version check away.
    void SetUp() override
    {
        ClearUserFolders();
        SetUiDialogs(&dialogs);
        CreateProgramObjects();
        QSettings ini(ProgramIniFile(), QSettings::IniFormat);
        QuietStart(ini);
    }
    // Undoes SetUp in reverse: windows, then program objects, then the dialog hook.
    void TearDown() override
    {
        Stop();
        DestroyProgramObjects();
        SetUiDialogs(nullptr);
    }
    // Called again after the restart, so the message hooks are set on the newly made
    // gTrivoletView; renderer messages are collected so the test can require there were none.
    TFormManager& Start()
    {
        CreateWindows();
        ChartRenderer::SetMessageHandler([this](const QString& text) { renderMessages << text; });
        gTrivoletView->ShowMessage = [this](const QString& text) { renderMessages << text; };
        FormManager->resize(1000, 760);
        FormManager->show();
        Settle();
        return *FormManager;
    }
    // Also runs from TearDown after the test has already stopped once, so FormManager may be null
    // here.
    void Stop()
    {
        if (FormManager)
            FormManager->hide();
        DestroyWindows();
    }
    // First action whose visible text matches wins; with none, a failure is recorded and a static
    // dummy is returned, so trigger() does nothing instead of dereferencing null.
    static QAction& Action(const QString& text)
    {
        for (QAction* action : FormManager->findChildren<QAction*>())
            if (action->text() == text)
                return *action;
        ADD_FAILURE() << "no command " << text.toStdString();
        static QAction none;
        return none;
    }
    // Runs what the user does in a modal window once it is up.
    static void Then(QWidget* window, std::function<void()> action)
    {
        InModal(window, std::move(action));
    }
    // A copy, empty when nothing has been drawn yet, so snapshots taken before a step can be
    // compared with those after it.
    static QByteArray Preview()
    {
        const QByteArray* preview = ChartRenderer::Preview();
        return preview ? *preview : QByteArray();
    }
    // Cells are numbered from 1 on the chart and stored from 0, so Cell(1) is GetItem(0).
    static TQ_DaneItem& Cell(int n) { return *gTrivoletProjekt->Dane.GetItem(n - 1); }
    // 511 = 2^9 − 1 cells, every cell of nine generations, whatever the project's current
    // generation count.
    static int FilledCells()
    {
        int filled = 0;
        for (int i = 0; i < 511; ++i)
            filled += gTrivoletProjekt->Dane.GetItem(i)->HasData() ? 1 : 0;
        return filled;
    }
    // A plain 600 by 800 picture saved under the test's home, handed to the photo file dialog as
    // its answer.
    static QString Photo()
    {
        QImage photo(600, 800, QImage::Format_RGB32);
        photo.fill(QColor(120, 90, 60));
        const QString file = QDir(QDir::homePath()).filePath(QStringLiteral("Zdjęcia/ojciec.jpg"));
        QDir().mkpath(QFileInfo(file).absolutePath());
        EXPECT_TRUE(photo.save(file));
        return file;
    }
    // Only the first page is read; an unloadable, locked or empty document gives an empty string,
    // so the later contains check fails instead of crashing.
    static QString PdfText(const QString& file)
    {
        std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.toStdString()));
        if (!doc || doc->is_locked() || doc->pages() < 1)
            return {};
        std::unique_ptr<poppler::page> page(doc->create_page(0));
        return QString::fromUtf8(page->text().to_utf8().data());
    }
    // Saves to one fixed file that each call overwrites and reads it back, so two project states
    // can be compared byte for byte.
    static QByteArray ProjectText(TQ_TrivoletProjekt& projekt)
    {
        const QString file = QDir(QDir::homePath()).filePath(QStringLiteral("porownanie.tqp"));
        EXPECT_TRUE(ZapiszProjekt(projekt, file, false));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TEST_P(TypicalUse, ImportStyleEditSaveExportAndReopen)
{
    const DataCase& data = GetParam();
    if (data.Shared)
        SKIP_WITHOUT_SHARED_TESTDATA();
    const QString dataFile = DataFile(data);
    TFormManager& w = Start();
    ASSERT_FALSE(Preview().isEmpty()) << "the empty chart is drawn at start";
    EXPECT_EQ(FilledCells(), 0);

    // The import page: the data file from its dialog, the proband from the chooser, "Importuj dane".
    QByteArray before = Preview();
    dialogs.Files = {dataFile};
    // Then only schedules the step; the window opens with the trigger further down, and the step
    // runs inside its modal loop.
    Then(FormUstawienia, [&] {
        ASSERT_EQ(FormUstawienia->AktywnaStrona(), FormUstawienia->Strona<TUstawieniaImport>());
        TUstawieniaImport& page = *FormUstawienia->Strona<TUstawieniaImport>();
        Then(FormListaOsobXQ, [&] {
            // The list follows the words as they are typed.
            FormListaOsobXQ->EditSzukaj->setText(data.Search);
            const YK_Osoba* proband = gBazaYK->FindOsoba(data.ProbantId, data.ProbantRef);
            ASSERT_NE(proband, nullptr);
            // When no row has the proband's id, nothing is selected, and the empty proband field
            // is caught below.
            for (int row = 0; row < FormListaOsobXQ->Wiersze(); ++row)
                if (FormListaOsobXQ->IdWiersza(row) == proband->ID)
                    FormListaOsobXQ->ListViewOsoby->selectRow(row);
            FormListaOsobXQ->AdvGlowButton4->click();
        });
        page.AdvGlowButton8->click();
        if (page.AdvEditProbant->text().isEmpty())
            page.AdvGlowButtonWybierzProbant->click();
        EXPECT_FALSE(page.AdvEditProbant->text().isEmpty());
        page.AdvGlowButtonImportDanych->click();
        // Anuluj closes the window after the import button has already applied the import, as the
        // checks after it show.
        FormUstawienia->AdvGlowButtonAnuluj->click();
    });
    Action(QStringLiteral("Importuj dane przodków")).trigger();
    Settle();
    EXPECT_EQ(dialogs.Messages, QStringList({QStringLiteral("Dane przodków zostały wczytane!")}));
    EXPECT_EQ(gTrivoletProjekt->PlikYK, dataFile);
    // The folders were emptied in SetUp, so this first file dialog is the one a new user meets.
    EXPECT_EQ(dialogs.DialogFolders.value(0), QDir::homePath()) << "a new user's data file dialog starts at home";
    EXPECT_EQ(FilledCells(), data.Filled);
    EXPECT_NE(Preview(), before) << "the preview shows the imported ancestors";
    EXPECT_TRUE(w.Zmodyfikowany);

    // The project pages: fewer generations, another colour for the proband (tone 1) and surnames in place of
    // birth surnames, "Zastosuj", then "OK".
    before = Preview();
    dialogs.Colours = {kColour};
    Then(FormUstawienia, [&] {
        auto& general = *FormUstawienia->Strona<TUstawieniaParametry>();
        EXPECT_EQ(FormUstawienia->AktywnaStrona(), &general);
        general.AdvComboBoxLiczbaPokolen->setCurrentIndex(
            general.AdvComboBoxLiczbaPokolen->findText(QString::number(kGenerations)));
        auto& colours = *FormUstawienia->Strona<TUstawieniaKolory>();
        FormUstawienia->AdvPageControlTabs->setCurrentWidget(&colours);
        Settle();
        // The click asks the colour dialog, which takes kColour from the queue; the check of tone
        // 1 below requires this panel to be the proband's.
        QTest::mouseClick(colours.Panel(2, 1), Qt::LeftButton);
        auto& persons = *FormUstawienia->Strona<TUstawieniaNaglowek>();
        FormUstawienia->AdvPageControlTabs->setCurrentWidget(&persons);
        Settle();
        persons.AdvOfficeCheckBoxShowRodowe->click();
        EXPECT_FALSE(persons.AdvOfficeCheckBoxShowRodowe->isChecked());
        // Zastosuj applies without closing, so the project and the preview can be checked while
        // the window is still up.
        FormUstawienia->AdvGlowButtonZastosuj->click();
        EXPECT_EQ(gTrivoletProjekt->Parametry.PokoleniaNum, kGenerations);
        EXPECT_EQ(gTrivoletProjekt->Kolory.KoloryTonacje[1], kColour);
        EXPECT_FALSE(gTrivoletProjekt->Parametry.ShowNazwiskoRodowe);
        EXPECT_NE(Preview(), before) << "Zastosuj draws the chart again";
        FormUstawienia->AdvGlowButtonOK->click();
    });
    Action(QStringLiteral("Ustawienia trivoleta - ogólne")).trigger();
    Settle();
    EXPECT_EQ(gTrivoletProjekt->Parametry.PokoleniaNum, kGenerations);
    EXPECT_EQ(gTrivoletProjekt->Kolory.KoloryTonacje[1], kColour);

    // A click selects the proband's cell; Enter opens its edit dialog: a new surname and a photo.
    QTest::mouseClick(w.PaintBoxDraw, Qt::LeftButton, {}, ChartCellPoint(kCell));
    ASSERT_EQ(gTrivoletView->SelectedNumber, kCell);
    dialogs.Files = {Photo()};
    // Scheduled before the Enter key below, which opens the edit dialog for the selected cell.
    Then(FormEdycjaDanychSingle, [] {
        FormEdycjaDanychSingle->AdvEdit1Naz->setText(kSurname);
        FormEdycjaDanychSingle->SpeedButtonZdjecieDodaj->click();
        FormEdycjaDanychSingle->AdvOfficeCheckBoxPokazZdjecie->setChecked(true);
        FormEdycjaDanychSingle->AdvGlowButtonOK->click();
    });
    QTest::keyClick(w.PaintBoxDraw, Qt::Key_Return);
    Settle();
    EXPECT_EQ(Cell(kCell).Nazwisko, kSurname);
    ASSERT_FALSE(Cell(kCell).Picture.isEmpty());
    EXPECT_TRUE(QFileInfo(MultimediaFilePath(Cell(kCell).Picture)).isFile());

    // The photo panel beside the selected photo: larger, lower, "✔".
    QTest::mouseClick(w.PaintBoxDraw, Qt::LeftButton, {}, ChartCellPoint(kCell));
    ASSERT_FALSE(w.AdvPanelFunction->isHidden()) << "the panel opens beside a shown photo";
    w.PanelButtons.value(1)->click();
    w.PanelButtons.value(12)->click();
    w.PanelButtons.value(100)->click();
    // Kept as text to compare with the same cell after the restart.
    const QString fit = Cell(kCell).PictureAtr.ToText();
    EXPECT_TRUE(Cell(kCell).PictureAtr.IsFitted());

    // Save under a name of the user's choice, then the PDF beside it.
    const QString project = QDir(gDokumentyPathP).filePath(QStringLiteral("Typowy.tqp"));
    dialogs.Files = {project};
    Action(QStringLiteral("Zapisz")).trigger();
    EXPECT_EQ(w.AktualnyPlik, project);
    EXPECT_FALSE(w.Zmodyfikowany);
    // Taken right after saving, to compare with the reopened project at the end.
    const QByteArray saved = ProjectText(*gTrivoletProjekt);
    const QString pdf = QDir(gDokumentyPathE).filePath(QStringLiteral("PDF/Typowy.pdf"));
    dialogs.Files = {pdf};
    Action(QStringLiteral("PDF...")).trigger();
    // The export ends by asking once to open the written PDF.
    EXPECT_EQ(dialogs.Opened, QList<QUrl>({QUrl::fromLocalFile(pdf)}));

    // Quit, start again: the last project is back as it was saved.
    Action(QStringLiteral("Zakończ")).trigger();
    Settle();
    EXPECT_FALSE(w.isVisible());
    Stop();
    // The user folders are not cleared this time, so the second start reads the settings and last
    // project written by the first.
    DestroyProgramObjects();
    CreateProgramObjects();
    TFormManager& again = Start();
    EXPECT_EQ(again.AktualnyPlik, project);
    EXPECT_FALSE(again.Zmodyfikowany);
    EXPECT_EQ(Cell(kCell).Nazwisko, kSurname);
    EXPECT_EQ(Cell(kCell).PictureAtr.ToText(), fit);
    EXPECT_EQ(gTrivoletProjekt->Parametry.PokoleniaNum, kGenerations);
    EXPECT_EQ(gTrivoletProjekt->Kolory.KoloryTonacje[1], kColour);
    EXPECT_EQ(gTrivoletProjekt->PlikYK, dataFile);
    EXPECT_EQ(ProjectText(*gTrivoletProjekt), saved);

    // Checked after the restart, against the file written before it.
    EXPECT_TRUE(PdfText(pdf).contains(kSurname)) << PdfText(pdf).left(400).toStdString();
    // Across the whole run: still the single import message, no question, and nothing from the
    // renderer.
    EXPECT_EQ(dialogs.Messages, QStringList({QStringLiteral("Dane przodków zostały wczytane!")}));
    EXPECT_TRUE(dialogs.Questions.isEmpty()) << dialogs.Questions.join("\n").toStdString();
    EXPECT_TRUE(renderMessages.isEmpty()) << renderMessages.join("\n").toStdString();
}

// The Yakronik case uses a file of tests/data and always runs; the GEDCOM case is skipped when the
// shared test data is absent.
INSTANTIATE_TEST_SUITE_P(
    DataFiles, TypicalUse,
    testing::Values(DataCase{"Yakronik", false, "yk_rodzina.yk8", QStringLiteral("Jan Kowalski"), 1, QString(), 7},
                    DataCase{"Gedcom", true, "gedcom/royal92.ged", QStringLiteral("William Arthur"), -1,
                             QStringLiteral("@I115@"), 224}),
    [](const testing::TestParamInfo<DataCase>& info) { return std::string(info.param.Name); });

} // namespace
