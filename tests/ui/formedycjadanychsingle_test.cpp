/*
 * Drives the single-cell edit dialog the way a user would: each test opens cell 5 of the fixture's
 * project with SetPerson, edits fields or clicks buttons, then checks the dialog's Zdjecie and
 * Zapisano and the cell itself. The photo buttons open no real dialog: TTestDialogs returns the
 * paths put in Files and records messages, folders and filters. gMultimediaPath points into a
 * temporary folder for each test, so Stored() shows exactly the files the dialog copied there.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"
#include "ui/formedycjadanychsingle.h"
#include "ui_test_support.h"

namespace {

// The dialog on cell 5 of a project of its own, with a Multimedia folder and scripted file dialogs.
struct EditDialog : testing::Test {
    // Members are built in this order and destroyed in reverse, so the dialog goes before the
    // project and the scripted dialogs it refers to.
    QTemporaryDir folder;
    QString keptMultimedia;
    TTestDialogs dialogs;
    TQ_TrivoletProjekt projekt;
    TFormEdycjaDanychSingle dialog;

    void SetUp() override
    {
        keptMultimedia = gMultimediaPath;
        QDir(folder.path()).mkpath("Multimedia");
        gMultimediaPath = folder.filePath("Multimedia") + "/";
        SetUiDialogs(&dialogs);
        // Index 4 is cell 5, the one every test passes to SetPerson.
        TQ_DaneItem& cell = *projekt.Dane.GetItem(4);
        cell.Imie = "Anna";
        cell.Nazwisko = "Kowalska";
        cell.NazwiskoRodowe = "Nowak";
        cell.DataUr = "1901";
        cell.SetDataZg("1950", true);
        cell.Zmarla = true;
    }
    void TearDown() override
    {
        // Unhooked here, before the members, dialogs among them, are destroyed after TearDown.
        SetUiDialogs(nullptr);
        gMultimediaPath = keptMultimedia;
    }
    TQ_DaneItem& Cell() { return *projekt.Dane.GetItem(4); }
    // A 60 by 40 picture of one colour at name inside folder, with subfolders made as needed;
    // returns its full path.
    QString Picture(const QString& name, QColor colour)
    {
        const QString file = folder.filePath(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(file));
        return file;
    }
    QStringList Stored() const { return QDir(gMultimediaPath).entryList(QDir::Files); }
};

} // namespace

TEST_F(EditDialog, ShowsTheCellAndItsPlace)
{
    Cell().Picture = "zdjecie.jpg";
    Cell().PictureShow = false;
    // Number 5 and generation 3 are shown in the hidden info label as given.
    dialog.SetPerson(5, 3, &projekt);
    EXPECT_EQ(dialog.LabelInfo->text(), "Pokolenie:3 | Numer:5");
    EXPECT_TRUE(dialog.LabelInfo->isHidden());
    EXPECT_EQ(dialog.AdvEdit1Imie->text(), "Anna");
    EXPECT_EQ(dialog.AdvEdit1Naz->text(), "Kowalska");
    EXPECT_EQ(dialog.AdvEdit1NazRod->text(), "Nowak");
    EXPECT_EQ(dialog.AdvEdit1DataUr->text(), "1901");
    EXPECT_EQ(dialog.AdvEdit1DataZg->text(), "1950");
    EXPECT_TRUE(dialog.AdvEdit1Zmarla->isChecked());
    EXPECT_TRUE(dialog.AdvEdit1DataZg->isEnabled());
    // A photo that is not shown still stands in the dialog.
    EXPECT_FALSE(dialog.AdvOfficeCheckBoxPokazZdjecie->isChecked());
    EXPECT_EQ(dialog.Zdjecie, "zdjecie.jpg");
    EXPECT_FALSE(dialog.Zapisano);
}

TEST_F(EditDialog, DeathCheckBoxGovernsTheDeathDate)
{
    dialog.SetPerson(5, 3, &projekt);
    dialog.AdvEdit1Zmarla->setChecked(false);
    EXPECT_FALSE(dialog.AdvEdit1DataZg->isEnabled());
    EXPECT_EQ(dialog.AdvEdit1DataZg->text(), "1950") << "the text stays while disabled";
    dialog.AdvEdit1Imie->setText("Anna Maria");
    dialog.AdvEdit1DataUr->setText("ok. 1900");
    // Zapisz stores the edits, including the cleared death flag, and empties the death date
    // although its box still held 1950.
    dialog.AdvGlowButtonOK->click();
    EXPECT_TRUE(dialog.Zapisano);
    EXPECT_EQ(Cell().Imie, "Anna Maria");
    EXPECT_EQ(Cell().DataUr, "ok. 1900");
    EXPECT_FALSE(Cell().Zmarla);
    EXPECT_EQ(Cell().DataZg, "");
    // An empty cell opens with everything cleared and the death date disabled.
    dialog.SetPerson(9, 4, &projekt);
    EXPECT_EQ(dialog.AdvEdit1Imie->text(), "");
    EXPECT_FALSE(dialog.AdvEdit1Zmarla->isChecked());
    EXPECT_FALSE(dialog.AdvEdit1DataZg->isEnabled());
    EXPECT_FALSE(dialog.Zapisano);
}

TEST_F(EditDialog, CloseAfterChangingEverythingLeavesTheCell)
{
    // A copy taken before the dialog opens, to compare the whole cell after cancelling.
    const TQ_DaneItem before = Cell();
    dialog.SetPerson(5, 3, &projekt);
    for (QLineEdit* edit : {dialog.AdvEdit1Imie, dialog.AdvEdit1Naz, dialog.AdvEdit1NazRod, dialog.AdvEdit1DataUr,
                            dialog.AdvEdit1DataZg})
        edit->setText("x");
    dialog.AdvEdit1Zmarla->setChecked(false);
    dialog.AdvOfficeCheckBoxPokazZdjecie->setChecked(true);
    // The chosen photo is copied into Multimedia at once, before any OK or cancel.
    dialogs.Files = {Picture("a/foto.png", Qt::red)};
    dialog.SpeedButtonZdjecieDodaj->click();
    dialog.AdvGlowButtonAnuluj->click();
    EXPECT_FALSE(dialog.Zapisano);
    EXPECT_EQ(Cell(), before);
    // The abandoned photo stays stored.
    EXPECT_EQ(Stored().size(), 1);
}

TEST_F(EditDialog, SamePictureFromTwoFoldersIsStoredOnce)
{
    dialog.SetPerson(5, 3, &projekt);
    dialog.show();
    EXPECT_TRUE(dialog.SpeedButtonZdjecieDodaj->isVisible());
    EXPECT_FALSE(dialog.SpeedButtonZdjecieUsun->isEnabled());
    const QString first = Picture("a/foto.png", Qt::red);
    const QString second = folder.filePath("b/kopia.png");
    QDir().mkpath(folder.filePath("b"));
    // The same bytes under another name and folder.
    ASSERT_TRUE(QFile::copy(first, second));
    dialogs.Files = {first};
    dialog.SpeedButtonZdjecieDodaj->click();
    const QString stored = dialog.Zdjecie;
    // The stored name is the SHA-256 hex of the file's bytes plus its suffix, so equal content
    // gives equal names.
    EXPECT_EQ(stored, FileSha256Hex(first) + ".png");
    EXPECT_TRUE(QFileInfo(MultimediaFilePath(stored)).isFile());
    EXPECT_FALSE(dialog.SpeedButtonZdjecieDodaj->isVisible()) << "no second photo until this one is removed";
    EXPECT_TRUE(dialog.SpeedButtonZdjecieUsun->isEnabled());
    // The picture open dialog starts where the last picture was chosen.
    dialog.SpeedButtonZdjecieUsun->click();
    EXPECT_EQ(dialog.Zdjecie, "");
    EXPECT_TRUE(dialog.SpeedButtonZdjecieDodaj->isVisible());
    dialogs.Files = {second};
    dialog.SpeedButtonZdjecieDodaj->click();
    EXPECT_EQ(dialogs.DialogFolders.last(), folder.filePath("a"));
    EXPECT_TRUE(dialogs.DialogFilters.last().contains("*.jpg"));
    EXPECT_EQ(dialog.Zdjecie, stored);
    // Both choices land on one stored file, since the copy has the same bytes.
    EXPECT_EQ(Stored(), QStringList{stored});
    // Removing keeps the stored file; "Zapisz" then empties the cell's photo.
    Cell().Picture = stored;
    dialog.SpeedButtonZdjecieUsun->click();
    dialog.AdvGlowButtonOK->click();
    EXPECT_EQ(Cell().Picture, "");
    EXPECT_EQ(Stored(), QStringList{stored});
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(EditDialog, AFileThatIsNoPictureIsNotStored)
{
    Cell().Picture = "stare.png";
    dialog.SetPerson(5, 3, &projekt);
    dialog.SpeedButtonZdjecieUsun->click();
    const QString text = folder.filePath("notatka.jpg");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("to nie jest zdjęcie");
    file.close();
    const QString missing = folder.filePath("brak.png");
    // A text file with a .jpg suffix and a path that does not exist both end in the same message
    // naming the chosen path, and nothing is stored.
    for (const QString& chosen : {text, missing}) {
        dialogs.Files = {chosen};
        dialog.SpeedButtonZdjecieDodaj->click();
        EXPECT_EQ(dialog.Zdjecie, "") << chosen.toStdString();
        ASSERT_FALSE(dialogs.Messages.isEmpty());
        EXPECT_EQ(dialogs.Messages.last(), QString::fromUtf8("Nie można wczytać zdjęcia z pliku [") + chosen + "]!");
    }
    EXPECT_TRUE(Stored().isEmpty());
    // A cancelled open dialog changes nothing and says nothing.
    dialogs.Files = {QString()};
    dialog.SpeedButtonZdjecieDodaj->click();
    // Still only the two messages from the loop above.
    EXPECT_EQ(dialogs.Messages.size(), 2);
}

TEST_F(EditDialog, ANewPhotoStartsWithoutTheOldPhotosFit)
{
    Cell().Picture = "stare.png";
    // A 400 by 300 photo fitted to a 100 by 100 frame, so the cell starts with a fit to keep or
    // drop.
    Cell().PictureAtr.SetImageSize(400, 300);
    Cell().PictureAtr.FitToFrame(100, 100);
    ASSERT_TRUE(Cell().PictureAtr.IsFitted());
    dialog.SetPerson(5, 3, &projekt);
    dialog.AdvGlowButtonOK->click();
    EXPECT_TRUE(Cell().PictureAtr.IsFitted()) << "the same photo keeps its fit";
    dialog.SetPerson(5, 3, &projekt);
    dialog.SpeedButtonZdjecieUsun->click();
    dialogs.Files = {Picture("nowe.png", Qt::blue)};
    dialog.SpeedButtonZdjecieDodaj->click();
    dialog.AdvGlowButtonOK->click();
    // The new photo is stored under its content name, and its fit is not carried over from
    // stare.png.
    EXPECT_EQ(Cell().Picture, FileSha256Hex(folder.filePath("nowe.png")) + ".png");
    EXPECT_FALSE(Cell().PictureAtr.IsFitted());
}

TEST_F(EditDialog, PhotoIsDrawnInItsBoxAndAPlaceholderWithout)
{
    dialogs.Files = {Picture("czerwone.png", Qt::red)};
    dialog.SetPerson(5, 3, &projekt);
    dialog.show();
    dialog.SpeedButtonZdjecieDodaj->click();
    const QImage shot = dialog.PaintBoxMotyw->grab().toImage();
    // Top-aligned: the red picture touches the margin and fills the box's width less the margins.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 10), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 10), QColor(Qt::white));
    dialog.SpeedButtonZdjecieUsun->click();
    const QImage empty = dialog.PaintBoxMotyw->grab().toImage();
    // With the photo removed, the placeholder no longer shows red at the top.
    EXPECT_NE(empty.pixelColor(empty.width() / 2, 10), QColor(Qt::red));
}
