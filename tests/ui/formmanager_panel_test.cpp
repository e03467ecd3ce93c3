/*
 * Tests the main window's cell commands on a fan chart: the photo-fit panel beside a selected
 * cell's shown photo, its buttons, applying and dropping its changes, the photo on/off menu
 * actions, and the edit and picture-fit dialogs. The fixture starts the program objects and
 * windows quietly and silences the renderer's messages. It then builds a four-generation project
 * whose cells 2 and 3 get 900×300 photos, shown for cell 2 and switched off for cell 3, generates
 * the chart and clears the modified flag. Tests press cell centres, click panel buttons by tag and
 * trigger menu actions found by text, then check the project's cells and the global view. Tests
 * that need a drawn chart are guarded by whether the renderer's preview decodes to an image.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "render/tq_view.h"
#include "services/globalneunit.h"
#include "ui/chartrenderer.h"
#include "ui/formedycjadanychsingle.h"
#include "ui/formmanager.h"
#include "ui/formpicturescaler.h"
#include "ui/programstart.h"
#include "chart_cell_point.h"
#include "support/drawing_check.h"
#include "ui_test_support.h"

namespace {

// Five rounds of event processing, so that work queued by the previous step is handled before the
// test reads widget state.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The program on a four-generation project whose father (cell 2) shows a wide photo and whose mother
// (cell 3) has one that is switched off.
struct CellCommands : testing::Test {
    TTestDialogs dialogs;
    // Points at the global FormManager made by CreateWindows; DestroyWindows in TearDown disposes
    // of it, not the fixture.
    TFormManager* w = nullptr;

    void SetUp() override
    {
        // Order matters: user folders are cleared and the dialogs installed before the program
        // objects exist, and the ini file is read before the windows are created.
        ClearUserFolders();
        SetUiDialogs(&dialogs);
        CreateProgramObjects();
        QSettings ini(ProgramIniFile(), QSettings::IniFormat);
        QuietStart(ini);
        ini.sync();
        CreateWindows();
        // Renderer and view messages are swallowed so that no message can stop a test.
        ChartRenderer::SetMessageHandler([](const QString&) {});
        gTrivoletView->ShowMessage = [](const QString&) {};
        w = FormManager;
        // A fixed window size keeps the paint box layout, and so the press points, the same
        // between runs.
        w->resize(1000, 760);
        w->show();
        Settle();

        TQ_TrivoletProjekt& p = *gTrivoletProjekt;
        p.Parametry.PokoleniaNum = 4;
        p.Parametry.ZakresDanych = 1;
        // One wide image is saved under both names; FreshFit relies on its 900×300 size.
        QImage photo(900, 300, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        ASSERT_TRUE(photo.save(MultimediaFilePath("ojciec.jpg")));
        ASSERT_TRUE(photo.save(MultimediaFilePath("matka.jpg")));
        Person(2, "Jan", "Kowalski", "ojciec.jpg", true);
        Person(3, "Anna", "Nowak", "matka.jpg", false);
        // The chart is generated before the modified flag is cleared, so the title gains " *" only
        // from a test's own actions.
        w->GenerujTrivolet(false);
        w->Zmodyfikowany = false;
        w->UstawTytul();
    }
    void TearDown() override
    {
        // Guarded in case no window was created.
        if (FormManager)
            FormManager->hide();
        DestroyWindows();
        DestroyProgramObjects();
        SetUiDialogs(nullptr);
    }
    // Cell numbers start at 1, while Dane indexes from 0.
    static TQ_DaneItem& Cell(int n) { return *gTrivoletProjekt->Dane.GetItem(n - 1); }
    static void Person(int n, const char* name, const char* surname, const QString& photo, bool shown)
    {
        Cell(n).Imie = name;
        Cell(n).Nazwisko = surname;
        Cell(n).Picture = photo;
        Cell(n).PictureShow = shown;
    }
    // The middle of cell n in the paint box.
    QPoint CellPoint(int n) const
    {
        return ChartCellPoint(n);
    }
    void Press(int n) { QTest::mouseClick(w->PaintBoxDraw, Qt::LeftButton, {}, CellPoint(n)); }
    // Looks a button up by its tag; value() gives null for an unknown tag, which the tag test
    // asserts against.
    QToolButton* Button(int tag) const { return w->PanelButtons.value(tag); }
    // isHidden reads the panel's own flag, independent of whether its parents are visible.
    bool PanelShown() const { return !w->AdvPanelFunction->isHidden(); }
    // The fit the panel starts from on a photo never fitted: fitted to the cell's frame first.
    static TQPictureInfo FreshFit(int n)
    {
        TQPictureInfo info;
        info.SetFileName(MultimediaFilePath(Cell(n).Picture));
        info.SetImageSize(900, 300);
        info.Reset();
        info.FitToFrame(Cell(n).PhotoRect.Width(), Cell(n).PhotoRect.Height());
        return info;
    }
    // Returns the first action whose text matches exactly, or null.
    static QAction* FindAction(QWidget* window, const QString& text)
    {
        for (QAction* action : window->findChildren<QAction*>())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

bool RendererDraws()
{
    return ChartRenderer::Preview() && !QImage::fromData(*ChartRenderer::Preview()).isNull();
}

#define REQUIRE_CHART() REQUIRE_PICTURE(RendererDraws())

} // namespace

TEST_F(CellCommands, PanelOpensBesideAShownPhotoOnly)
{
    REQUIRE_CHART();
    ASSERT_GT(Cell(2).PhotoRect.Width(), 0);
    Press(3);
    EXPECT_EQ(gTrivoletView->SelectedNumber, 3);
    EXPECT_FALSE(PanelShown()) << "the mother's photo is switched off";
    Press(2);
    ASSERT_EQ(gTrivoletView->SelectedNumber, 2);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(w->PanelFunctionCaption->text(), QString::fromUtf8("Dopasuj zdjęcie: #2"));
    EXPECT_EQ(w->PanelNumer, 2);
    EXPECT_FALSE(w->PanelZmieniony);
    EXPECT_FALSE(Button(100)->isEnabled());
    EXPECT_FALSE(Button(101)->isEnabled());
    // Just right of the photo's right edge, level with its top.
    const TQ_View& view = *gTrivoletView;
    // Chart coordinates are doubled, shifted by the pan, scaled, then offset by OffsetX/OffsetY
    // and Margin to get paint-box pixels, which are mapped into PanelBack.
    const QPoint corner = w->PaintBoxDraw->mapTo(
        w->PanelBack, QPoint(int((2 * Cell(2).PhotoRect.Right - view.PanX) * view.Scale + view.OffsetX + view.Margin),
                             int((2 * Cell(2).PhotoRect.Top - view.PanY) * view.Scale + view.OffsetY + view.Margin)));
    // The panel sits 5 pixels right of the photo's right edge, at the height of its top.
    EXPECT_NEAR(w->AdvPanelFunction->x(), corner.x() + 5, 1);
    EXPECT_NEAR(w->AdvPanelFunction->y(), corner.y(), 1);
    // A press elsewhere closes it; so does a regeneration that finds no selection.
    Press(3);
    EXPECT_FALSE(PanelShown());
    Press(2);
    ASSERT_TRUE(PanelShown());
    gTrivoletView->SelectedNumber = -1;
    // Regenerating with SelectedNumber -1 closes the panel.
    w->GenerujTrivolet(true);
    EXPECT_FALSE(PanelShown());
    // closePanelFunction reports false when no panel is open.
    EXPECT_FALSE(w->closePanelFunction()) << "nothing to close";
}

TEST_F(CellCommands, PanelButtonsCarryTheirCaptionsHintsAndTags)
{
    struct Case {
        const char* caption;
        const char* hint;
        int tag;
    };
    // Tags 10–13 move, 1 and 2 zoom, 3 resets, 100 applies and 101 drops; each button is 30×28 and
    // they are laid out left to right in this order.
    const Case cases[] = {
        {"🡸", "Przesuń w lewo", 11}, {"🡺", "Przesuń w prawo", 10}, {"🡹", "Przesuń w górę", 13},
        {"🡻", "Przesuń w dół", 12},  {"⁺", "Powiększ", 1},           {"⁻", "Pomniejsz", 2},
        {"↺", "Przywróć domyślne ustawienia", 3}, {"✔", "Zastosuj zmiany", 100}, {"ⅹ", "Odrzuć zmiany", 101},
    };
    int lastX = -1;
    // Shown for the loop and hidden again at the end.
    w->AdvPanelFunction->show();
    for (const Case& c : cases) {
        QToolButton* button = Button(c.tag);
        ASSERT_TRUE(button) << c.tag;
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(button->size(), QSize(30, 28));
        EXPECT_GT(button->x(), lastX);
        lastX = button->x();
    }
    w->AdvPanelFunction->hide();
}

TEST_F(CellCommands, PanelMovesDiscardsAppliesAndDropsOnClose)
{
    REQUIRE_CHART();
    Press(2);
    ASSERT_TRUE(PanelShown());
    const TQPictureInfo opening = Cell(2).PictureAtr;
    ASSERT_FALSE(opening.IsFitted());

    // The first action on a never-fitted photo fits it to its frame, then moves it.
    TQPictureInfo expected = FreshFit(2);
    ASSERT_TRUE(expected.IsFitted());
    // The expected fit is the fresh fit followed by one 11 action.
    expected.ApplyAction(11);
    Button(11)->click();
    EXPECT_EQ(Cell(2).PictureAtr, expected);
    EXPECT_GT(Cell(2).PictureAtr.CropLeft, FreshFit(2).CropLeft) << "🡸 shows more of the photo's right side";
    EXPECT_TRUE(w->PanelZmieniony);
    EXPECT_TRUE(Button(100)->isEnabled());
    EXPECT_TRUE(Button(101)->isEnabled());
    // A move changes the cell and repaints, but the project is not marked until an apply.
    EXPECT_FALSE(w->Zmodyfikowany) << "a move only repaints";

    // "ⅹ" puts back the fit of the opening.
    Button(101)->click();
    EXPECT_EQ(Cell(2).PictureAtr, opening);
    // After a drop PanelNumer is -1, yet the panel stays open.
    EXPECT_EQ(w->PanelNumer, -1);
    EXPECT_FALSE(Button(101)->isEnabled());
    EXPECT_TRUE(PanelShown());

    // "✔" keeps the moves and marks the project.
    w->Zmodyfikowany = false;
    Button(1)->click();
    Button(12)->click();
    const TQPictureInfo applied = Cell(2).PictureAtr;
    Button(100)->click();
    EXPECT_EQ(Cell(2).PictureAtr, applied);
    // PanelKopia becomes the applied fit and is the state any later drop or close returns to.
    EXPECT_EQ(w->PanelKopia, applied);
    EXPECT_TRUE(w->Zmodyfikowany);
    EXPECT_TRUE(w->windowTitle().contains(" *"));
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(gTrivoletView->SelectedNumber, 2);

    // Moves after the apply are dropped by a close, like the first ones.
    Button(13)->click();
    Button(2)->click();
    EXPECT_NE(Cell(2).PictureAtr, applied);
    // A press, a short move, a longer one and a release make a 30-pixel drag to the right from the
    // cell.
    QTest::mousePress(w->PaintBoxDraw, Qt::LeftButton, {}, CellPoint(2));
    QTest::mouseMove(w->PaintBoxDraw, CellPoint(2) + QPoint(3, 0));
    QTest::mouseMove(w->PaintBoxDraw, CellPoint(2) + QPoint(30, 0));
    QTest::mouseRelease(w->PaintBoxDraw, Qt::LeftButton, {}, CellPoint(2) + QPoint(30, 0));
    EXPECT_FALSE(PanelShown()) << "a drag to the right closes the panel";
    // Closing the panel drops the moves made after the apply and keeps the applied fit.
    EXPECT_EQ(Cell(2).PictureAtr, applied);
}

QByteArray FileBytes(const QString& file)
{
    QFile f(file);
    // A file that cannot be opened gives empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A project as the file holds it after a load in the given way, written out as a project.
QByteArray SavedAs(const QString& from, bool loadData, bool newFromTemplate, const QString& to)
{
    // Loads with the given flags, then saves to `to`: this gives the reference bytes a freshly
    // read project saves as. A failed load or save fails the test but still returns the bytes.
    TQ_TrivoletProjekt p;
    EXPECT_TRUE(WczytajProjekt(p, from, loadData, newFromTemplate));
    EXPECT_TRUE(ZapiszProjekt(p, to, false));
    return FileBytes(to);
}

// The panel open with a move on project A's photo, then another project in its place, a press in the chart
// and "Zapisz": the new project is saved as it was read, without A's photo fit.
TEST_F(CellCommands, AnotherProjectClosesThePanelAndClearsTheSelection)
{
    REQUIRE_CHART();
    const QDir folder(gDokumentyPathP);
    // A holds one zoom-in; B holds two zoom-ins and a move up under the name "B"; T is saved with
    // the third argument true, which gives the file opened by "Nowy z szablonu...".
    const QString a = folder.filePath("A.tqp"), b = folder.filePath("B.tqp"), t = folder.filePath("T.stqp");
    TQPictureInfo fit = FreshFit(2);
    fit.ApplyAction(TQPictureInfo::ZoomIn);
    Cell(2).PictureAtr = fit;
    ASSERT_TRUE(ZapiszProjekt(*gTrivoletProjekt, a, false));
    fit.ApplyAction(TQPictureInfo::ZoomIn);
    fit.ApplyAction(TQPictureInfo::MoveUp);
    Cell(2).PictureAtr = fit;
    gTrivoletProjekt->Name = "B";
    ASSERT_TRUE(ZapiszProjekt(*gTrivoletProjekt, b, false));
    ASSERT_TRUE(ZapiszProjekt(*gTrivoletProjekt, t, true));
    const QByteArray fileA = FileBytes(a), fileB = FileBytes(b);

    struct Case {
        const char* command;
        std::function<void()> run;
        QString chosen;  // the file the open dialog gives; none for "Nowy"
        QString saved;   // where "Zapisz" writes
        QByteArray expected;
    };
    const Case cases[] = {
        {"Otwórz...", [this] { w->Otwrz1Click(); }, b, b, fileB},
        {"Nowy", [this] { w->Nowy1Click(); }, QString(), folder.filePath("nowy.tqp"),
         SavedAs(QString(), true, true, folder.filePath("nowy-wzor.tqp"))},
        {"Nowy z szablonu...", [this] { w->Nowyzszablonu1Click(); }, t, folder.filePath("zszablonu.tqp"),
         SavedAs(t, false, true, folder.filePath("zszablonu-wzor.tqp"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case reopens A and leaves a move on cell 2 that is not applied before the command
        // runs.
        dialogs.Files = {a};
        w->Otwrz1Click();
        Press(2);
        ASSERT_TRUE(PanelShown());
        Button(TQPictureInfo::MoveRight)->click();
        ASSERT_TRUE(w->PanelZmieniony);

        // "Nowy" opens no dialog, so no file is queued for it.
        if (!c.chosen.isEmpty())
            dialogs.Files = {c.chosen};
        c.run();
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(gTrivoletView->SelectedNumber, -1) << "no cell of the new project is selected";
        EXPECT_EQ(gTrivoletView->SelectedGeneration, -1);
        // The unapplied move does not mark the project, so no save question is asked; the check
        // after the loop relies on this.
        EXPECT_FALSE(w->Zmodyfikowany);

        Press(3);
        // A new project has no file yet, so "Zapisz" asks for one through the dialog.
        if (w->AktualnyPlik.isEmpty())
            dialogs.Files = {c.saved};
        w->Zapisz1Click();
        EXPECT_TRUE(FileBytes(c.saved) == c.expected) << "the new project is saved as it was read";
        EXPECT_TRUE(FileBytes(a) == fileA) << "A is left as it was saved";
        // Every queued file has been used, so no dialog was skipped.
        EXPECT_TRUE(dialogs.Files.empty());
    }
    EXPECT_TRUE(dialogs.Questions.isEmpty());

    // Saving the old project at the question saves what was applied, not the panel's moves.
    dialogs.Files = {a};
    w->Otwrz1Click();
    Press(2);
    ASSERT_TRUE(PanelShown());
    Button(TQPictureInfo::ZoomIn)->click();
    // Marking the project forces the save question that "Nowy" asks, answered Yes.
    w->Zmodyfikowany = true;
    dialogs.Answers = {TAnswer::Yes};
    w->Nowy1Click();
    EXPECT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(w->AktualnyPlik.isEmpty());
    // A's bytes stay the same because the save writes the applied fit, not the panel's zoom.
    EXPECT_TRUE(FileBytes(a) == fileA);
    EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join("\n").toStdString();
}

// The file asks for four generations, which the chart draws as five: the fifth ring is selected by a press
// like the others.
TEST_F(CellCommands, EveryDrawnRingCanBeSelected)
{
    REQUIRE_CHART();
    ASSERT_EQ(gTrivoletProjekt->Parametry.PokoleniaNum, 4);
    // Samples every generation: 1 is ring 1, 2–3 ring 2, 4–7 ring 3, 8–15 ring 4 and 16–31 ring 5,
    // as the ternary below encodes.
    for (int n : {1, 2, 5, 9, 16, 23, 31}) {
        ASSERT_GT(Cell(n).OuterRadius, 0) << n;
        Press(n);
        EXPECT_EQ(gTrivoletView->SelectedNumber, n);
        EXPECT_EQ(gTrivoletView->SelectedGeneration, n >= 16 ? 5 : n >= 8 ? 4 : n >= 4 ? 3 : n >= 2 ? 2 : 1);
    }
    // The cell commands take the selected ring as drawn: the photos of the fifth ring are switched on.
    QAction* onGeneration =
        FindAction(w, QString::fromUtf8("Włącz wyświetlanie zdjęć dla wszystkich osób dla wybranego pokolenia"));
    ASSERT_TRUE(onGeneration);
    // The last press selected cell 31, so the generation command acts on ring 5, cells 16 to 31,
    // and leaves cell 15 alone.
    onGeneration->trigger();
    for (int n = 16; n <= 31; ++n)
        EXPECT_TRUE(Cell(n).PictureShow) << n;
    EXPECT_FALSE(Cell(15).PictureShow);
}

TEST_F(CellCommands, PhotoSwitchesForAllCellsAndTheSelectedGeneration)
{
    REQUIRE_CHART();
    QAction* on = FindAction(w, QString::fromUtf8("Włącz wyświetlanie zdjęć dla wszystkich osób"));
    QAction* off = FindAction(w, QString::fromUtf8("Wyłącz wyświetlanie zdjęć dla wszystkich osób"));
    QAction* onGeneration =
        FindAction(w, QString::fromUtf8("Włącz wyświetlanie zdjęć dla wszystkich osób dla wybranego pokolenia"));
    QAction* offGeneration =
        FindAction(w, QString::fromUtf8("Wyłącz wyświetlanie zdjęć dla wszystkich osób dla wybranego pokolenia"));
    ASSERT_TRUE(on && off && onGeneration && offGeneration);
    EXPECT_EQ(on->data().toInt(), 1);
    EXPECT_EQ(offGeneration->data().toInt(), 4);
    auto shownCount = [] {
        int shown = 0;
        for (int i = 0; i < gTrivoletProjekt->Dane.Count(); ++i)
            shown += gTrivoletProjekt->Dane.GetItem(i)->PictureShow;
        return shown;
    };

    // Tags 3 and 4 need a selected cell.
    gTrivoletView->SelectedNumber = -1;
    onGeneration->trigger();
    // With no selection the generation command changes nothing: only the father's photo is shown.
    EXPECT_EQ(shownCount(), 1);
    EXPECT_FALSE(w->Zmodyfikowany);

    Press(2);
    ASSERT_TRUE(PanelShown());
    // A zoom is left on the panel so the test can check that the switch drops it.
    Button(1)->click();
    onGeneration->trigger();
    EXPECT_TRUE(Cell(3).PictureShow) << "the mother shares the father's generation";
    EXPECT_FALSE(Cell(4).PictureShow);
    EXPECT_TRUE(w->Zmodyfikowany);
    EXPECT_FALSE(PanelShown()) << "a switch closes the panel, dropping its moves";
    // The dropped zoom was the first action, so the cell is back to a photo never fitted.
    EXPECT_FALSE(Cell(2).PictureAtr.IsFitted());

    // Selection set by hand: generation 4 holds cells 8–15, eight of them, added to the two
    // already shown.
    gTrivoletView->SelectedNumber = 8;
    gTrivoletView->SelectedGeneration = 4;
    onGeneration->trigger();
    EXPECT_EQ(shownCount(), 2 + 8);
    offGeneration->trigger();
    EXPECT_EQ(shownCount(), 2);

    off->trigger();
    EXPECT_EQ(shownCount(), 0);
    on->trigger();
    EXPECT_EQ(shownCount(), gTrivoletProjekt->Dane.Count());
    // Switching on what is all on changes nothing and leaves the project as it was.
    w->Zmodyfikowany = false;
    w->UstawTytul();
    on->trigger();
    EXPECT_FALSE(w->Zmodyfikowany);
    EXPECT_FALSE(w->windowTitle().contains(" *"));
}

TEST_F(CellCommands, WomensSurnamesMarkTheProjectWhenOneChanged)
{
    QAction* command =
        FindAction(w, QString::fromUtf8("Dla kobiet uaktualnij pole [Nazwisko] na podstawie nazwiska męża"));
    ASSERT_TRUE(command);
    command->trigger();
    // The mother takes the husband's surname Kowalski in its feminine form.
    EXPECT_EQ(Cell(3).Nazwisko, "Kowalska");
    EXPECT_TRUE(w->Zmodyfikowany);
    EXPECT_TRUE(w->windowTitle().contains(" *"));
    w->Zmodyfikowany = false;
    // A second run finds nothing to change and does not mark the project.
    command->trigger();
    EXPECT_FALSE(w->Zmodyfikowany) << "nothing left to change";
}

TEST_F(CellCommands, EditMenuFollowsTheSelection)
{
    QAction* edit = FindAction(w, "Edytuj dane w ramce");
    QAction* fit = FindAction(w, QString::fromUtf8("Dopasuj zdjęcie w ramce"));
    QAction* onGeneration =
        FindAction(w, QString::fromUtf8("Włącz wyświetlanie zdjęć dla wszystkich osób dla wybranego pokolenia"));
    QAction* on = FindAction(w, QString::fromUtf8("Włącz wyświetlanie zdjęć dla wszystkich osób"));
    ASSERT_TRUE(edit && fit && onGeneration && on);
    EXPECT_FALSE(fit->isVisible());
    gTrivoletView->SelectedNumber = -1;
    // The menu sets each command's enabled state when it is about to show, so the signal is
    // emitted by hand.
    emit w->Edycja1->aboutToShow();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(onGeneration->isEnabled());
    EXPECT_FALSE(w->Wyczwywietlaniezdjdlawszystkichosbdlawybranegopokolenia1->isEnabled());
    EXPECT_TRUE(on->isEnabled());
    gTrivoletView->SelectedNumber = 5;
    emit w->Edycja1->aboutToShow();
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(onGeneration->isEnabled());
}

TEST_F(CellCommands, EditDialogSavesOrLeavesTheProject)
{
    REQUIRE_CHART();
    Press(3);
    ASSERT_EQ(gTrivoletView->SelectedNumber, 3);
    // "Zamknij" after typing: nothing changes.
    InModal(FormEdycjaDanychSingle, [] {
        FormEdycjaDanychSingle->AdvEdit1Imie->setText("Zofia");
        FormEdycjaDanychSingle->AdvGlowButtonAnuluj->click();
    });
    w->Edytujdane1Click();
    EXPECT_EQ(FormEdycjaDanychSingle->windowTitle(), "Veltrana");
    // The dialog gets the selected cell's number and its generation: cell 3 is in generation 2.
    EXPECT_EQ(FormEdycjaDanychSingle->Numer, 3);
    EXPECT_EQ(FormEdycjaDanychSingle->Pokolenie, 2);
    EXPECT_EQ(Cell(3).Imie, "Anna");
    EXPECT_FALSE(w->Zmodyfikowany);
    // Enter opens it too; "Zapisz" marks the project.
    InModal(FormEdycjaDanychSingle, [] {
        FormEdycjaDanychSingle->AdvEdit1Imie->setText("Zofia");
        FormEdycjaDanychSingle->AdvGlowButtonOK->click();
    });
    // Return in the main window opens the same dialog for the selected cell.
    w->FormKeyDown(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(Cell(3).Imie, "Zofia");
    EXPECT_TRUE(w->Zmodyfikowany);
    EXPECT_EQ(gTrivoletView->SelectedNumber, 3);
}

TEST_F(CellCommands, FitDialogArrowsMoveOppositeToThePanels)
{
    REQUIRE_CHART();
    Press(2);
    ASSERT_TRUE(PanelShown());
    const TQPictureInfo fresh = FreshFit(2);
    // The panel's "🡸" moves the crop right: the photo goes left in its frame.
    Button(11)->click();
    // Measured on the panel, then dropped so the dialog starts from the fresh fit.
    const double panelShift = Cell(2).PictureAtr.CropLeft - fresh.CropLeft;
    Button(101)->click();
    ASSERT_GT(panelShift, 0);

    // The dialog's "🡸" moves the frame left over the photo; "Zapisz" keeps it.
    w->Zmodyfikowany = false;
    InModal(FormPictureScaler, [] {
        EXPECT_EQ(FormPictureScaler->Tryb, 1);
        EXPECT_FALSE(FormPictureScaler->Bitmapa.isNull()) << "drawn when shown";
        FormPictureScaler->Button(TQPictureInfo::MoveLeft)->click();
        FormPictureScaler->AdvGlowButtonOK->click();
    });
    w->Dopasujzdjciedoramki1Click();
    // The dialog gets the cell's photo file, outer radius, start angle less 90 and span.
    EXPECT_EQ(FormPictureScaler->Info.FileName, MultimediaFilePath("ojciec.jpg"));
    EXPECT_DOUBLE_EQ(FormPictureScaler->PromienZewn, Cell(2).OuterRadius);
    EXPECT_DOUBLE_EQ(FormPictureScaler->KatStart, Cell(2).StartAngle - 90);
    EXPECT_DOUBLE_EQ(FormPictureScaler->KatZakres, Cell(2).SpanAngle);
    // The dialog's left arrow lowers CropLeft, while the panel's raises it.
    EXPECT_LT(Cell(2).PictureAtr.CropLeft - fresh.CropLeft, 0);
    EXPECT_TRUE(Cell(2).PictureAtr.IsFitted());
    EXPECT_TRUE(w->Zmodyfikowany);

    // "Zamknij" after moves keeps the cell's fit.
    const TQPictureInfo kept = Cell(2).PictureAtr;
    w->Zmodyfikowany = false;
    InModal(FormPictureScaler, [] {
        FormPictureScaler->Button(TQPictureInfo::ZoomIn)->click();
        // Closing with "Zamknij" keeps the cell's fit and leaves the project unmarked.
        FormPictureScaler->AdvGlowButtonAnuluj->click();
    });
    w->Dopasujzdjciedoramki1Click();
    EXPECT_EQ(Cell(2).PictureAtr, kept);
    EXPECT_FALSE(w->Zmodyfikowany);
}

// Closed with "Zapisz" or "Zamknij", the edit dialog leaves the cell as a click on it does: drawn the same
// and with its photo panel beside the photo, whether opened by a double click or by Enter.
TEST_F(CellCommands, EditDialogLeavesTheCellAsAClickDoes)
{
    REQUIRE_CHART();
    struct Case {
        const char* name;
        bool save;
        bool enter;
    };
    for (const Case& c : {Case{"double click, Zapisz", true, false}, Case{"double click, Zamknij", false, false},
                          Case{"Enter, Zapisz", true, true}}) {
        SCOPED_TRACE(c.name);
        Press(3);
        ASSERT_FALSE(PanelShown());
        const bool save = c.save;
        // Queued at zero delay before the dialog opens, so it runs inside the dialog's modal loop.
        QTimer::singleShot(0, FormEdycjaDanychSingle, [save] {
            FormEdycjaDanychSingle->AdvEdit1Imie->setText("Piotr");
            (save ? FormEdycjaDanychSingle->AdvGlowButtonOK : FormEdycjaDanychSingle->AdvGlowButtonAnuluj)->click();
        });
        if (c.enter) {
            Press(2);
            w->FormKeyDown(Qt::Key_Return, Qt::NoModifier);
        } else {
            QTest::mouseDClick(w->PaintBoxDraw, Qt::LeftButton, {}, CellPoint(2));
        }
        Settle();
        EXPECT_EQ(Cell(2).Imie, save ? "Piotr" : "Jan");
        ASSERT_EQ(gTrivoletView->SelectedNumber, 2);
        ASSERT_TRUE(PanelShown()) << "the panel is back beside the photo";
        EXPECT_EQ(w->PanelNumer, 2);
        EXPECT_EQ(w->PanelFunctionCaption->text(), QString::fromUtf8("Dopasuj zdjęcie: #2"));
        // Copied so the next press can show that the canvas after the dialog is the one a plain
        // click draws.
        const QImage afterEdit = w->PaintBoxDraw->Canvas.copy();
        const QPoint panelAfterEdit = w->AdvPanelFunction->pos();
        Press(2);
        EXPECT_EQ(afterEdit, w->PaintBoxDraw->Canvas) << "drawn as after a click";
        EXPECT_EQ(panelAfterEdit, w->AdvPanelFunction->pos());
        // Restored so the next case starts from the same name.
        Cell(2).Imie = "Jan";
    }
}

// A panel open while the dialog gives the cell another photo starts afresh from it: closing the panel later
// does not put the old photo's fit on the new one.
TEST_F(CellCommands, EditDialogRenewsAnOpenPanel)
{
    REQUIRE_CHART();
    QImage portrait(300, 400, QImage::Format_RGB32);
    portrait.fill(Qt::darkMagenta);
    ASSERT_TRUE(portrait.save(MultimediaFilePath("portret.jpg")));
    Press(2);
    ASSERT_TRUE(PanelShown());
    Button(11)->click();
    // The applied fit is taken as the old one, then a move is left unapplied.
    Button(100)->click();
    const TQPictureInfo oldFit = Cell(2).PictureAtr;
    ASSERT_TRUE(oldFit.IsFitted());
    Button(12)->click();

    // The dialog's add-photo button takes this file from the queued file dialog.
    dialogs.Files = {MultimediaFilePath("portret.jpg")};
    QTimer::singleShot(0, FormEdycjaDanychSingle, [] {
        FormEdycjaDanychSingle->SpeedButtonZdjecieDodaj->click();
        FormEdycjaDanychSingle->AdvGlowButtonOK->click();
    });
    w->FormKeyDown(Qt::Key_Return, Qt::NoModifier);
    Settle();
    ASSERT_NE(Cell(2).Picture, "ojciec.jpg");
    ASSERT_TRUE(PanelShown());
    EXPECT_FALSE(w->PanelZmieniony);
    // The panel restarts from the new photo's fit, with no change pending.
    EXPECT_EQ(w->PanelKopia, Cell(2).PictureAtr);
    const TQPictureInfo newFit = Cell(2).PictureAtr;
    // Closing the panel keeps the new fit rather than putting back the old photo's fit.
    Press(3);
    EXPECT_EQ(Cell(2).PictureAtr, newFit);
    EXPECT_NE(Cell(2).PictureAtr, oldFit);
}

// The selected cell's photo is cut to the cell as the chart cuts it: the part of its rectangle outside the
// cell (over the neighbours and the proband's disc) shows the chart, the cell shows the photo. The proband's
// photo is framed by its disc.
TEST_F(CellCommands, SelectedPhotoIsCutToItsCell)
{
    REQUIRE_CHART();
    // The proband also gets a photo so its disc framing is checked too.
    Person(1, "Adam", "Kowalski", "ojciec.jpg", true);
    w->GenerujTrivolet(false);
    const TQ_View& view = *gTrivoletView;
    // Offset from view coordinates to canvas pixels, with each part truncated as the drawing does.
    const QPoint toCanvas(int(view.Margin + int(view.OffsetX)), int(view.Margin + int(view.OffsetY)));
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        gTrivoletView->SelectedNumber = -1;
        w->PaintBoxDrawPaint();
        const QImage unselected = w->PaintBoxDraw->Canvas.copy();
        Press(n);
        ASSERT_EQ(gTrivoletView->SelectedNumber, n);
        const QImage selected = w->PaintBoxDraw->Canvas.copy();

        const QPainterPath sector = gTrivoletView->SectorPath(Cell(n));
        const TQ_Rect& r = Cell(n).PhotoRect;
        // The photo rectangle in view coordinates, doubled and scaled as in the panel placement
        // above.
        const QRectF photo((2 * r.Left - view.PanX) * view.Scale, (2 * r.Top - view.PanY) * view.Scale,
                           2 * r.Width() * view.Scale, 2 * r.Height() * view.Scale);
        QPainterPath frame;
        frame.addEllipse(photo);
        int outside = 0, inside = 0;
        // Samples every 3 pixels, 2 pixels inside the rectangle's edges.
        for (double y = photo.top() + 2; y < photo.bottom() - 2; y += 3) {
            for (double x = photo.left() + 2; x < photo.right() - 2; x += 3) {
                const QPointF point(x, y);
                // Clear of the cell's outline, 4 pixels wide.
                const QRectF near(point - QPointF(4, 4), QSizeF(8, 8));
                const QPoint pixel = point.toPoint() + toCanvas;
                // A point is checked only when its 8×8 box is clear of the cell, and for the
                // proband also of its disc; points on an outline are skipped.
                if (!sector.intersects(near) && !(n == 1 && frame.intersects(near))) {
                    ++outside;
                    EXPECT_EQ(selected.pixel(pixel), unselected.pixel(pixel)) << x << "," << y << " outside the cell";
                } else if (sector.contains(near) && (n != 1 || frame.contains(near))) {
                    ++inside;
                    // The photo's green under the blue of the selection.
                    const QColor c = selected.pixelColor(pixel);
                    // Inside the cell the green photo must outweigh red by more than 30.
                    EXPECT_GT(c.green(), c.red() + 30) << x << "," << y << " inside the cell";
                }
                // Stops at the first failure to keep the output short.
                if (HasFailure())
                    return;
            }
        }
        // At least ten points on each side, so the checks did not pass empty.
        EXPECT_GT(outside, 10);
        EXPECT_GT(inside, 10);
    }
}
