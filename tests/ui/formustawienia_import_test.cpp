#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "genealogy/yk_baza.h"
#include "project/pp_settings.h"
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"
#include "ui/formlistaosobxq.h"
#include "ui/formmanager.h"
#include "ui/formustawienia.h"
#include "ui/formustawienia_import.h"
#include "ui/programstart.h"
#include "support/shared_testdata.h"
#include "ui_test_support.h"

namespace {

const QString kLoaded = QStringLiteral("Dane przodków zostały wczytane!");
const QString kNoPerson = QStringLiteral("Brak wskazanej osoby w bazie danych!");
const QString kPersonDoesNotMatch = QStringLiteral(
    "Osoba zapisana w projekcie nie odpowiada osobie w pliku z danymi.\n\nWybierz probanta ponownie!");
QString HeldTwice(const QString& xref)
{
    return QStringLiteral("Identyfikator [") + xref +
           QStringLiteral("] występuje w pliku z danymi więcej niż raz.\n\nWybierz probanta z listy osób!");
}

// A small GEDCOM file: Jan, with the cross-reference janXref, and his parents Piotr and Anna. top goes before
// Jan's record, bottom after it; without Jan his record is left out.
QByteArray Rodzina(const QByteArray& top = {}, bool withJan = true, const QByteArray& janXref = "@I1@",
                   const QByteArray& bottom = {}, const QByteArray& janName = "Jan /Kowalski/")
{
    QByteArray text = "0 HEAD\n1 CHAR UTF-8\n" + top;
    if (withJan)
        text += "0 " + janXref + " INDI\n1 NAME " + janName + "\n1 SEX M\n1 FAMC @F1@\n";
    text += bottom;
    text += "0 @I2@ INDI\n1 NAME Piotr /Kowalski/\n1 SEX M\n1 FAMS @F1@\n"
            "0 @I3@ INDI\n1 NAME Anna /Nowak/\n1 SEX F\n1 FAMS @F1@\n"
            "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL " + janXref + "\n0 TRLR\n";
    return text;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QByteArray kZofia = "0 @I9@ INDI\n1 NAME Zofia /Wstawiona/\n";
const QByteArray kInnyI1 = "0 @I1@ INDI\n1 NAME Inny /Podwojny/\n";

// How the GEDCOM file changes after the proband was chosen, and what the import then says: kLoaded when it
// places Jan, otherwise it refuses and changes nothing.
struct Zmiana {
    const char* what;
    QByteArray file;
    QString message;
};
std::vector<Zmiana> Zmiany()
{
    return {
        {"unchanged", Rodzina(), kLoaded},
        {"a person added near the top", Rodzina(kZofia), kLoaded},
        {"the proband removed", Rodzina({}, false), kNoPerson},
        // Another person now has the chosen id: the choice no longer tells which of the two it was.
        {"the proband's cross-reference held twice", Rodzina(kInnyI1), HeldTwice(QStringLiteral("@I1@"))},
        {"the proband's cross-reference held again below", Rodzina({}, true, "@I1@", kInnyI1), kLoaded},
        {"the proband's cross-reference renamed", Rodzina({}, true, "@I100@"), kNoPerson},
    };
}

// The program's windows and database, with the settings window on its import page.
struct ImportPage : testing::Test {
    TTestDialogs dialogs;
    // Empty when the real files are absent: the tests that read it skip then.
    const QString royal = SharedTestdata(QStringLiteral("gedcom/royal92.ged"));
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
        InModal(FormListaOsobXQ, std::move(action));
    }
    // Searches for words and picks the row of one person, as typing, a click and "Wybierz" do; of several
    // persons with the cross-reference the one with the given names imiona.
    static void Choose(const QString& words, const QString& xref, const QString& imiona = {})
    {
        InChooser([words, xref, imiona] {
            FormListaOsobXQ->EditSzukaj->setText(words);
            FormListaOsobXQ->ZnajdzDane();
            const YK_Osoba* osoba = nullptr;
            for (const YK_Osoba* holder : gBazaYK->FindOsobyXref(xref)) {
                if (!osoba && (imiona.isEmpty() || holder->Imiona == imiona))
                    osoba = holder;
            }
            for (int row = 0; osoba && row < FormListaOsobXQ->Wiersze(); ++row) {
                if (FormListaOsobXQ->IdWiersza(row) == osoba->ID)
                    FormListaOsobXQ->ListViewOsoby->selectRow(row);
            }
            FormListaOsobXQ->wybierzOsobe();
        });
    }
    // Another day: the program starts afresh and opens the saved project on the import page.
    void Reopen(const QString& saved)
    {
        gBazaYK->Clear();
        gBazaYK->Wczytany.Zapomnij();
        FormUstawienia->done(0);
        ASSERT_TRUE(FormManager->OtworzPlik(false, false, saved, false));
        gTrivoletProjekt->Dane.GetItem(0)->Imie = QStringLiteral("Ręcznie");
        FormUstawienia->UstawProjekt(gTrivoletProjekt);
        FormUstawienia->show();
        QCoreApplication::processEvents();
        dialogs.Messages.clear();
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
    SKIP_WITHOUT_SHARED_TESTDATA();
    Page().AdvEditPlikYK->setText(royal);
    Choose(QStringLiteral("William Arthur"), QStringLiteral("@I115@"));
    Page().AdvGlowButtonWybierzProbant->click();
    const YK_Osoba* william = gBazaYK->FindOsoba(-1, QStringLiteral("@I115@"));
    ASSERT_NE(william, nullptr);
    EXPECT_EQ(FormUstawienia->ProbantID, william->ID);
    EXPECT_TRUE(Page().AdvEditProbant->text().contains(QStringLiteral("William")));

    gImportYKGedcomZmienTytul = true;
    Page().AdvGlowButtonImportDanych->click();
    EXPECT_EQ(dialogs.Messages, QStringList({kLoaded}));
    EXPECT_EQ(gTrivoletProjekt->PlikYK, royal);
    EXPECT_EQ(gTrivoletProjekt->ProbantID, william->ID);
    EXPECT_EQ(gTrivoletProjekt->ProbantOpis, Page().AdvEditProbant->text());
    EXPECT_EQ(gTrivoletProjekt->Naglowek.Item(1).Tresc, Page().AdvEditProbant->text());
    EXPECT_EQ(FilledCells(), 224);
    // The button path hands the change to the main window and clears the mark again.
    EXPECT_FALSE(FormUstawienia->Zastosowano);
}

TEST_F(ImportPage, ImportAsksForTheProbandAndKeepsTheProjectOnFailure)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    gTrivoletProjekt->Dane.GetItem(0)->Imie = QStringLiteral("Ręcznie");
    Page().AdvEditPlikYK->setText(royal);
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

    // A proband the file does not hold is a failure too, not an emptied chart; without a cross-reference the
    // id alone names nobody.
    for (const auto& [xref, message] :
         {std::pair{QStringLiteral("@I999999@"), kNoPerson}, {QString(), kPersonDoesNotMatch}}) {
        dialogs.Messages.clear();
        Page().AdvEditPlikYK->setText(royal);
        FormUstawienia->ProbantID = 999999;
        FormUstawienia->ProbantXref = xref;
        Page().AdvGlowButtonImportDanych->click();
        EXPECT_EQ(dialogs.Messages, QStringList({message}));
        EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, QStringLiteral("Ręcznie"));
        EXPECT_NE(gTrivoletProjekt->PlikYK, royal);
    }
}

// Without a sender the file and the proband come from the project, and the caller regenerates.
TEST_F(ImportPage, CommandLineImportTakesTheProjectsFileAndProband)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    ASSERT_TRUE(gBazaYK->Import(royal, true, gDownloadPath));
    gTrivoletProjekt->PlikYK = royal;
    gTrivoletProjekt->ProbantID = gBazaYK->FindOsoba(-1, QStringLiteral("@I115@"))->ID;
    gTrivoletProjekt->ProbantXref = QStringLiteral("@I115@");
    gTrivoletProjekt->ProbantOpis = QStringLiteral("William");
    Page().AdvEditPlikYK->setText(QStringLiteral("/inny/plik.ged"));
    FormUstawienia->WczytajDanePrzodkow(nullptr);
    EXPECT_EQ(dialogs.Messages, QStringList({kLoaded}));
    EXPECT_EQ(FilledCells(), 224);
    EXPECT_EQ(FormUstawienia->ProbantID, gTrivoletProjekt->ProbantID);
    EXPECT_TRUE(FormUstawienia->Zastosowano);
    EXPECT_FALSE(FormManager->Zmodyfikowany);
}

// A proband chosen in a GEDCOM file stays that person when the file changes before "Importuj dane": the
// person is found again by the cross-reference, and when the file no longer tells who it is, the import
// refuses and changes nothing. Placing by the numeric id would have put the person added at the top there.
TEST_F(ImportPage, ChosenGedcomProbandIsNeverSwappedForAnother)
{
    QTemporaryDir dir;
    const QString ged = dir.filePath(QStringLiteral("rodzina.ged"));
    for (const Zmiana& z : Zmiany()) {
        SCOPED_TRACE(z.what);
        WriteFile(ged, Rodzina());
        Page().AdvEditPlikYK->setText(ged);
        Choose(QStringLiteral("Jan"), QStringLiteral("@I1@"));
        Page().AdvGlowButtonWybierzProbant->click();
        const int chosen = FormUstawienia->ProbantID;
        ASSERT_EQ(gBazaYK->FindOsoba(chosen)->Imiona, QStringLiteral("Jan"));
        gTrivoletProjekt->Dane.GetItem(0)->Imie = QStringLiteral("Ręcznie");
        gTrivoletProjekt->PlikYK = QStringLiteral("poprzedni.ged");

        WriteFile(ged, z.file);
        dialogs.Messages.clear();
        Page().AdvGlowButtonImportDanych->click();
        EXPECT_EQ(dialogs.Messages, QStringList({z.message}));
        if (z.message != kLoaded) {
            EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, QStringLiteral("Ręcznie"));
            EXPECT_EQ(gTrivoletProjekt->PlikYK, QStringLiteral("poprzedni.ged"));
            continue;
        }
        EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, QStringLiteral("Jan"));
        EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(1)->Imie, QStringLiteral("Piotr"));
        EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(2)->Imie, QStringLiteral("Anna"));
        const YK_Osoba* jan = gBazaYK->FindOsoba(-1, QStringLiteral("@I1@"));
        EXPECT_EQ(gTrivoletProjekt->ProbantID, jan->ID);
        EXPECT_EQ(gTrivoletProjekt->ProbantXref, QStringLiteral("@I1@"));
        EXPECT_EQ(FormUstawienia->ProbantID, jan->ID);
        if (z.file.contains(kZofia)) {
            EXPECT_EQ(gBazaYK->FindOsoba(chosen)->Imiona, QStringLiteral("Zofia")); // the number moved on
        }
    }
}

// The same after a saved project is opened again: the cross-reference is stored beside the numeric id.
TEST_F(ImportPage, ReopenedProjectFindsItsGedcomProbandByCrossReference)
{
    QTemporaryDir dir;
    const QString ged = dir.filePath(QStringLiteral("rodzina.ged"));
    const QString saved = dir.filePath(QStringLiteral("rodzina.tqp"));
    for (const Zmiana& z : Zmiany()) {
        SCOPED_TRACE(z.what);
        WriteFile(ged, Rodzina());
        Page().AdvEditPlikYK->setText(ged);
        Choose(QStringLiteral("Jan"), QStringLiteral("@I1@"));
        Page().AdvGlowButtonWybierzProbant->click();
        Page().AdvGlowButtonImportDanych->click();
        ASSERT_TRUE(ZapiszProjekt(*gTrivoletProjekt, saved, false));
        PP_Settings lines;
        ASSERT_TRUE(lines.LoadFromFile(saved));
        EXPECT_EQ(lines.GetString("TQ_TrivoletProjekt", "ProbantXref", "?"), QStringLiteral("@I1@"));
        EXPECT_EQ(lines.GetInt("TQ_TrivoletProjekt", "ProbantID", 0), gTrivoletProjekt->ProbantID);

        // Another day: the file changed, the program starts afresh and opens the project.
        WriteFile(ged, z.file);
        Reopen(saved);
        Page().AdvGlowButtonImportDanych->click();
        EXPECT_EQ(dialogs.Messages, QStringList({z.message}));
        EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie,
                  z.message == kLoaded ? QStringLiteral("Jan") : QStringLiteral("Ręcznie"));
    }
}

// A project saved before the cross-reference was kept (or one from elsewhere) names its GEDCOM proband by the
// id alone: the person with that id is taken while the chooser still shows the person as the project does,
// and the cross-reference is kept from then on. When the file has changed under the id, nothing changes and
// the user is asked to choose again.
TEST_F(ImportPage, OlderProjectTakesTheStoredIdWhileItStillShowsTheSamePerson)
{
    struct Case {
        const char* what;
        QByteArray file;
        const char* xref; // kept with the project after the import; nullptr: refused
    };
    const Case cases[] = {
        {"unchanged", Rodzina(), "@I1@"},
        {"cross-reference renamed, same person at the id", Rodzina({}, true, "@I100@"), "@I100@"},
        {"cross-reference held again below", Rodzina({}, true, "@I1@", kInnyI1), "@I1@"},
        {"a person added near the top", Rodzina(kZofia), nullptr},
        {"cross-reference held twice, another at the id", Rodzina(kInnyI1), nullptr},
        {"the proband removed", Rodzina({}, false), nullptr},
        {"the proband renamed", Rodzina({}, true, "@I1@", {}, "Janusz /Kowalski/"), nullptr},
    };
    QTemporaryDir dir;
    const QString ged = dir.filePath(QStringLiteral("rodzina.ged"));
    const QString saved = dir.filePath(QStringLiteral("rodzina.tqp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(ged, Rodzina());
        FormUstawienia->done(0);
        ASSERT_TRUE(FormManager->OtworzPlik(false, true, QString(), false));
        FormUstawienia->UstawProjekt(gTrivoletProjekt);
        FormUstawienia->show();
        QCoreApplication::processEvents();
        Page().AdvEditPlikYK->setText(ged);
        Choose(QStringLiteral("Jan"), QStringLiteral("@I1@"));
        Page().AdvGlowButtonWybierzProbant->click();
        Page().AdvGlowButtonImportDanych->click();
        ASSERT_TRUE(ZapiszProjekt(*gTrivoletProjekt, saved, false));
        PP_Settings old;
        ASSERT_TRUE(old.LoadFromFile(saved));
        old.Lines = old.Lines.filter(QRegularExpression(QStringLiteral("^(?!TQ_TrivoletProjekt_ProbantXref=)")));
        ASSERT_TRUE(old.SaveToFile(saved));

        WriteFile(ged, c.file);
        Reopen(saved);
        ASSERT_TRUE(gTrivoletProjekt->ProbantXref.isEmpty());
        Page().AdvGlowButtonImportDanych->click();
        if (!c.xref) {
            EXPECT_EQ(dialogs.Messages, QStringList({kPersonDoesNotMatch}));
            EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, QStringLiteral("Ręcznie"));
            EXPECT_TRUE(gTrivoletProjekt->ProbantXref.isEmpty());
            continue;
        }
        EXPECT_EQ(dialogs.Messages, QStringList({kLoaded}));
        EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, QStringLiteral("Jan"));
        EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(1)->Imie, QStringLiteral("Piotr"));
        EXPECT_EQ(gTrivoletProjekt->ProbantXref, QString::fromLatin1(c.xref));
        EXPECT_EQ(FormUstawienia->ProbantXref, QString::fromLatin1(c.xref));
        // Saved again, the project names its proband by the cross-reference.
        ASSERT_TRUE(ZapiszProjekt(*gTrivoletProjekt, saved, false));
        PP_Settings again;
        ASSERT_TRUE(again.LoadFromFile(saved));
        EXPECT_EQ(again.GetString("TQ_TrivoletProjekt", "ProbantXref", "?"), QString::fromLatin1(c.xref));
    }
}

// Real files may give one cross-reference to two persons. The person chosen in the chooser (a row, so an id)
// is the one imported, as long as the file still shows that person under that id; otherwise the import
// refuses and says why.
TEST_F(ImportPage, CrossReferenceHeldTwiceGivesThePersonChosenInTheChooser)
{
    const QByteArray adam = "0 @I1@ INDI\n1 NAME Adam /Nowy/\n1 SEX M\n";
    struct Case {
        const char* what;
        const char* chosen;   // given names of the one chosen of the two @I1@
        QByteArray changed;   // the file at the import; empty: as it was chosen
        QString message;
        const char* parent;   // cell 2 after the import
    };
    const Case cases[] = {
        {"the first chosen", "Jan", {}, kLoaded, "Piotr"},
        {"the second chosen", "Adam", {}, kLoaded, ""},
        {"a person added near the top", "Adam", Rodzina(kZofia, true, "@I1@", adam), HeldTwice("@I1@"), nullptr},
        {"the chosen renamed", "Jan", Rodzina({}, true, "@I1@", adam, "Janusz /Kowalski/"), HeldTwice("@I1@"),
         nullptr},
    };
    QTemporaryDir dir;
    const QString ged = dir.filePath(QStringLiteral("podwojny.ged"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(ged, Rodzina({}, true, "@I1@", adam));
        Page().AdvEditPlikYK->setText(ged);
        Choose(QString(), QStringLiteral("@I1@"), QString::fromLatin1(c.chosen));
        Page().AdvGlowButtonWybierzProbant->click();
        ASSERT_EQ(gBazaYK->FindOsobyXref(QStringLiteral("@I1@")).size(), 2u);
        ASSERT_EQ(gBazaYK->FindOsoba(FormUstawienia->ProbantID)->Imiona, QString::fromLatin1(c.chosen));
        gTrivoletProjekt->Dane.GetItem(0)->Imie = QStringLiteral("Ręcznie");
        if (!c.changed.isEmpty())
            WriteFile(ged, c.changed);
        dialogs.Messages.clear();
        Page().AdvGlowButtonImportDanych->click();
        EXPECT_EQ(dialogs.Messages, QStringList({c.message}));
        if (!c.parent) {
            EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, QStringLiteral("Ręcznie"));
            continue;
        }
        EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(0)->Imie, QString::fromLatin1(c.chosen));
        EXPECT_EQ(gTrivoletProjekt->Dane.GetItem(1)->Imie, QString::fromLatin1(c.parent));
        EXPECT_EQ(gTrivoletProjekt->ProbantXref, QStringLiteral("@I1@"));
    }
}

TEST_F(ImportPage, ClosingTheChooserKeepsTheProband)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    Page().AdvEditPlikYK->setText(royal);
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
    SKIP_WITHOUT_SHARED_TESTDATA();
    Page().AdvEditPlikYK->setText(royal);
    Choose(QStringLiteral("William Arthur"), QStringLiteral("@I115@"));
    Page().AdvGlowButtonWybierzProbant->click();
    ASSERT_EQ(FormListaOsobXQ->OstatniWczytany(), royal);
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
    SKIP_WITHOUT_SHARED_TESTDATA();
    QTemporaryDir dir;
    gYKIniFile = dir.filePath(QStringLiteral("yk8.ini"));
    QFile ini(gYKIniFile);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Dane]\r\nBaza=" + royal.toUtf8() + "\r\n");
    ini.close();
    Page().AdvEditProbant->setText(QStringLiteral("Stary"));
    FormUstawienia->ProbantID = 3;
    InChooser([] { FormListaOsobXQ->AdvGlowButton3->click(); });
    Page().AdvGlowButton11->click();
    EXPECT_EQ(Page().AdvEditPlikYK->text(), royal);
    EXPECT_EQ(Page().AdvEditProbant->text(), QString());
    EXPECT_EQ(FormUstawienia->ProbantID, -1);
    EXPECT_EQ(FormListaOsobXQ->OstatniWczytany(), royal);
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
