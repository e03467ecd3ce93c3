#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "genealogy/yk_baza.h"
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"
#include "ui/formlistaosobxq.h"
#include "ui/formmanager.h"
#include "ui/formustawienia.h"
#include "ui/formustawienia_import.h"
#include "ui/programstart.h"
#include "ui_test_support.h"

namespace {

const QString kRoyal = QStringLiteral(VELTRANA_SHARED_TESTDATA "/gedcom/royal92.ged");
const QString kLoaded = QStringLiteral("Dane przodków zostały wczytane!");

// The program's windows and database, with the settings window on its import page.
struct ImportPage : testing::Test {
    TTestDialogs dialogs;
    QString savedYKIni = gYKIniFile;
    bool savedTitle = gImportYKGedcomZmienTytul;

    void SetUp() override
    {
        ClearUserFolders();
        SetUiDialogs(&dialogs);
        CreateProgramObjects();
        CreateWindows();
        FormManager->hide();
        FormUstawienia->UstawTryb(1);
        FormUstawienia->UstawProjekt(gTrivoletProjekt);
        FormUstawienia->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        FormUstawienia->hide();
        DestroyWindows();
        DestroyProgramObjects();
        SetUiDialogs(nullptr);
        gYKIniFile = savedYKIni;
        gImportYKGedcomZmienTytul = savedTitle;
    }
    TUstawieniaImport& Page() { return *FormUstawienia->Strona<TUstawieniaImport>(); }

    // The chooser opened by "Wybierz...": runs what the user does in it once it is shown.
    static void InChooser(std::function<void()> action)
    {
        QTimer::singleShot(0, FormListaOsobXQ, std::move(action));
    }
    // Searches for words and picks the row of one person, as typing, a click and "Wybierz" do.
    static void Choose(const QString& words, const QString& xref)
    {
        InChooser([words, xref] {
            FormListaOsobXQ->EditSzukaj->setText(words);
            FormListaOsobXQ->ZnajdzDane();
            const YK_Osoba* osoba = gBazaYK->FindOsoba(-1, xref);
            for (int row = 0; osoba && row < FormListaOsobXQ->Wiersze(); ++row) {
                if (FormListaOsobXQ->IdWiersza(row) == osoba->ID)
                    FormListaOsobXQ->ListViewOsoby->selectRow(row);
            }
            FormListaOsobXQ->wybierzOsobe();
        });
    }
    static int FilledCells()
    {
        int filled = 0;
        for (int i = 0; i < 511; ++i)
            filled += gTrivoletProjekt->Dane.GetItem(i)->HasData() ? 1 : 0;
        return filled;
    }
};

TEST_F(ImportPage, ChoosingTheProbandAndImportingFillsTheChart)
{
    Page().AdvEditPlikYK->setText(kRoyal);
    Choose(QStringLiteral("William Arthur"), QStringLiteral("@I115@"));
    Page().AdvGlowButtonWybierzProbant->click();
    const YK_Osoba* william = gBazaYK->FindOsoba(-1, QStringLiteral("@I115@"));
    ASSERT_NE(william, nullptr);
    EXPECT_EQ(FormUstawienia->ProbantID, william->ID);
    EXPECT_TRUE(Page().AdvEditProbant->text().contains(QStringLiteral("William")));

    gImportYKGedcomZmienTytul = true;
    Page().AdvGlowButtonImportDanych->click();
    EXPECT_EQ(dialogs.Messages, QStringList({kLoaded}));
    EXPECT_EQ(gTrivoletProjekt->PlikYK, kRoyal);
    EXPECT_EQ(gTrivoletProjekt->ProbantID, william->ID);
    EXPECT_EQ(gTrivoletProjekt->ProbantOpis, Page().AdvEditProbant->text());
    EXPECT_EQ(gTrivoletProjekt->Naglowek.Item(1).Tresc, Page().AdvEditProbant->text());
    EXPECT_EQ(FilledCells(), 224);
    // The button path hands the change to the main window and clears the mark again.
    EXPECT_FALSE(FormUstawienia->Zastosowano);
}

TEST_F(ImportPage, ImportAsksForTheProbandAndKeepsTheProjectOnFailure)
{
    gTrivoletProjekt->Dane.GetItem(0)->Imie = QStringLiteral("Ręcznie");
    Page().AdvEditPlikYK->setText(kRoyal);
    Page().AdvGlowButtonImportDanych->click();
    EXPECT_EQ(dialogs.Messages, QStringList({QStringLiteral("Wybierz probanta!")}));

    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("zepsuty.ged"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("to nie jest GEDCOM");
    file.close();
    dialogs.Messages.clear();
    Page().AdvEditPlikYK->setText(broken);
    FormUstawienia->ProbantID = 1;
    Page().AdvGlowButtonImportDanych->click();
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].startsWith(QStringLiteral("Nie można wczytać danych z pliku [") + broken));
    EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, QStringLiteral("Ręcznie"));
    EXPECT_NE(gTrivoletProjekt->PlikYK, broken);

    // A proband the file does not hold is a failure too, not an emptied chart.
    dialogs.Messages.clear();
    Page().AdvEditPlikYK->setText(kRoyal);
    FormUstawienia->ProbantID = 999999;
    Page().AdvGlowButtonImportDanych->click();
    EXPECT_EQ(dialogs.Messages, QStringList({QStringLiteral("Brak wskazanej osoby w bazie danych!")}));
    EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, QStringLiteral("Ręcznie"));
    EXPECT_NE(gTrivoletProjekt->PlikYK, kRoyal);
}

// Without a sender the file and the proband come from the project, and the caller regenerates.
TEST_F(ImportPage, CommandLineImportTakesTheProjectsFileAndProband)
{
    ASSERT_TRUE(gBazaYK->Import(kRoyal, true, gDownloadPath));
    gTrivoletProjekt->PlikYK = kRoyal;
    gTrivoletProjekt->ProbantID = gBazaYK->FindOsoba(-1, QStringLiteral("@I115@"))->ID;
    gTrivoletProjekt->ProbantOpis = QStringLiteral("William");
    Page().AdvEditPlikYK->setText(QStringLiteral("/inny/plik.ged"));
    FormUstawienia->WczytajDanePrzodkow(nullptr);
    EXPECT_EQ(dialogs.Messages, QStringList({kLoaded}));
    EXPECT_EQ(FilledCells(), 224);
    EXPECT_EQ(FormUstawienia->ProbantID, gTrivoletProjekt->ProbantID);
    EXPECT_TRUE(FormUstawienia->Zastosowano);
    EXPECT_FALSE(FormManager->Zmodyfikowany);
}

TEST_F(ImportPage, ClosingTheChooserKeepsTheProband)
{
    Page().AdvEditPlikYK->setText(kRoyal);
    Choose(QStringLiteral("William Arthur"), QStringLiteral("@I115@"));
    Page().AdvGlowButtonWybierzProbant->click();
    const int chosen = FormUstawienia->ProbantID;
    const QString text = Page().AdvEditProbant->text();
    ASSERT_NE(chosen, -1);

    InChooser([] { FormListaOsobXQ->AdvGlowButton3->click(); });
    Page().AdvGlowButtonWybierzProbant->click();
    EXPECT_EQ(FormUstawienia->ProbantID, chosen);
    EXPECT_EQ(Page().AdvEditProbant->text(), text);
}

TEST_F(ImportPage, ChoosingTwiceOnOneFileLoadsItOnce)
{
    Page().AdvEditPlikYK->setText(kRoyal);
    Choose(QStringLiteral("William Arthur"), QStringLiteral("@I115@"));
    Page().AdvGlowButtonWybierzProbant->click();
    ASSERT_EQ(FormListaOsobXQ->OstatniWczytany(), kRoyal);
    // A load resets the chooser's search; the second showing finds the words the user left there.
    InChooser([] {
        EXPECT_EQ(FormListaOsobXQ->EditSzukaj->text(), QStringLiteral("William Arthur"));
        FormListaOsobXQ->AdvGlowButton3->click();
    });
    Page().AdvGlowButtonWybierzProbant->click();
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(ImportPage, YakronikSettingsFileNamesTheDataFileAndOpensTheChooser)
{
    QTemporaryDir dir;
    gYKIniFile = dir.filePath(QStringLiteral("yk8.ini"));
    QFile ini(gYKIniFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Dane]\r\nBaza=" + kRoyal.toUtf8() + "\r\n");
    ini.close();
    Page().AdvEditProbant->setText(QStringLiteral("Stary"));
    FormUstawienia->ProbantID = 3;
    InChooser([] { FormListaOsobXQ->AdvGlowButton3->click(); });
    Page().AdvGlowButton11->click();
    EXPECT_EQ(Page().AdvEditPlikYK->text(), kRoyal);
    EXPECT_EQ(Page().AdvEditProbant->text(), QString());
    EXPECT_EQ(FormUstawienia->ProbantID, -1);
    EXPECT_EQ(FormListaOsobXQ->OstatniWczytany(), kRoyal);
}

TEST_F(ImportPage, ClearCommandEmptiesTheCellsAfterYes)
{
    gTrivoletProjekt->Dane.GetItem(2)->Nazwisko = QStringLiteral("Kowalska");
    gTrivoletProjekt->Naglowek.Item(1).Tresc = QStringLiteral("Jan Kowalski");
    dialogs.Answers = {TAnswer::No, TAnswer::Yes};
    Page().UsunDanePrzodkow();
    EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(2)->Nazwisko, QStringLiteral("Kowalska"));
    Page().UsunDanePrzodkow();
    EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(2)->Nazwisko, QString());
    EXPECT_EQ(gTrivoletProjekt->Naglowek.Item(1).Tresc, QStringLiteral("Imię i nazwisko probanta"));
    EXPECT_EQ(FormUstawienia->ProbantID, -1);
    EXPECT_FALSE(FormUstawienia->Zastosowano);
}

// "Zastosuj" of the preferences leaves the chart alone; of the project pages it marks the project changed.
TEST_F(ImportPage, ApplyRegeneratesTheChartOnlyAfterAProjectChange)
{
    struct Case {
        int Mode;
        bool Modified;
    };
    ASSERT_TRUE(WczytajProjekt(*gTrivoletProjekt, QString(), true, true));  // frame sizes that pass the checks
    for (const Case c : {Case{6, false}, Case{2, true}}) {
        SCOPED_TRACE(c.Mode);
        FormUstawienia->done(0);
        FormManager->Zmodyfikowany = false;
        FormUstawienia->UstawTryb(c.Mode);
        FormUstawienia->show();
        QCoreApplication::processEvents();
        FormUstawienia->AdvGlowButtonZastosuj->click();
        EXPECT_EQ(FormManager->Zmodyfikowany, c.Modified);
        EXPECT_FALSE(FormUstawienia->Zastosowano);
        EXPECT_TRUE(FormUstawienia->isVisible());
    }
}

} // namespace
