// The settings window's project pages in the running program: "OK" without edits, the checks, "Zastosuj".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "render/tq_view.h"
#include "ui/chartrenderer.h"
#include "ui/formmanager.h"
#include "ui/formustawienia.h"
#include "ui/formustawienia_kolory.h"
#include "ui/formustawienia_naglowek.h"
#include "ui/formustawienia_obrazy.h"
#include "ui/formustawienia_parametry.h"
#include "ui/formustawienia_tlo.h"
#include "ui/formustawienia_wykonczenie.h"
#include "ui/programstart.h"
#include "ui_test_support.h"

namespace {

// Five rounds of event processing let events posted while earlier ones are handled run too. Shown
// windows are then laid out, and queued redraws have finished, before a check reads them.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A project with values the window cannot show as they are, beside ordinary ones.
TQ_TrivoletProjekt UnusualProject()
{
    // Loading with an empty path and the last flag set gives the default project. The colour test
    // makes its defaults with the same call, so every field not set below keeps its ordinary
    // value.
    TQ_TrivoletProjekt p;
    EXPECT_TRUE(WczytajProjekt(p, QString(), true, true));
    p.Name = QStringLiteral("Rodzina");
    p.Parametry.ZakresKata = 250;
    p.Parametry.PokoleniaNum = 12;
    p.Parametry.MarginLeft = -2;
    p.Parametry.MarginBottom = -0.25;
    p.Parametry.PokoleniaOdstep = 2.346;
    p.Parametry.KartkaWidth = 58.456;
    p.Parametry.Napis_FontName = QStringLiteral("Trebuchet MS");
    p.Parametry.Napis_FontSize = 1500;  // beyond the size box, and below it
    p.Naglowek.Item(3).FontSize = -5;
    p.Naglowek.Item(2).FontName = QStringLiteral("Arial");
    p.Kolory.NapisyCzcionkaPlec = QStringLiteral("Tahoma");
    p.Kolory.KoloryTonacje[33] = 0x123456;  // no panel shows an odd tone
    p.Kolory.NapisyKolorBrak = 0x654321;
    p.Tlo.TypZdjecia = 10;
    p.Tlo.Wyrownanie = 0;  // outside the alignment list
    p.Narozniki.TypNaroznika = 0;
    p.Narozniki.UserNaroznikFile = QStringLiteral("/nie/ma/naroznika.png");
    // The first person gets a name and is marked as holding data, so the Dane comparison covers a
    // filled entry and not only empty ones.
    p.Dane.GetItem(0)->Imie = QStringLiteral("Jan");
    p.Dane.GetItem(0)->SaDane = true;
    return p;
}

// What the window makes of UnusualProject: the angle becomes its list's item, the generation count its
// nearest, negative margins 0, decimals their two shown places. Nothing else changes.
TQ_TrivoletProjekt Normalised(TQ_TrivoletProjekt p)
{
    // The project is taken by value, so the caller's copy stays as it was read. Only these six
    // values differ. For example, 2.346 rounds to 2.35 and 58.456 to 58.46 at two places, 12
    // generations become 9, and 250 degrees become 240.
    p.Parametry.ZakresKata = 240;
    p.Parametry.PokoleniaNum = 9;
    p.Parametry.MarginLeft = 0;
    p.Parametry.MarginBottom = 0;
    p.Parametry.PokoleniaOdstep = 2.35;
    p.Parametry.KartkaWidth = 58.46;
    return p;
}

// Compares the name, PlikYK and the two proband fields, then each settings section with its own
// ==. Members not listed here are not checked, so a difference in them would pass unnoticed.
void ExpectSameProject(const TQ_TrivoletProjekt& actual, const TQ_TrivoletProjekt& expected)
{
    EXPECT_EQ(actual.Name, expected.Name);
    EXPECT_EQ(actual.PlikYK, expected.PlikYK);
    EXPECT_EQ(actual.ProbantID, expected.ProbantID);
    EXPECT_EQ(actual.ProbantOpis, expected.ProbantOpis);
    EXPECT_TRUE(actual.Parametry == expected.Parametry);
    EXPECT_TRUE(actual.Naglowek == expected.Naglowek);
    EXPECT_TRUE(actual.Tlo == expected.Tlo);
    EXPECT_TRUE(actual.Narozniki == expected.Narozniki);
    EXPECT_TRUE(actual.Kolory == expected.Kolory);
    EXPECT_TRUE(actual.Dane == expected.Dane);
}

// Each run of the settings-roundtrip tool reads one project file and writes another. For modes 2
// and 7, the test expects the output to equal the input except for what Normalised changes.
TEST(SettingsRoundTrip, OkWithoutEditsKeepsTheProjectApartFromWhatItNormalises)
{
    QTemporaryDir dir;
    TQ_TrivoletProjekt unusual = UnusualProject();
    const QString in = dir.filePath(QStringLiteral("in.tqp"));
    // The unusual project is saved and read back first. The expected values then start from what
    // the file keeps, so anything that saving itself changes is not held against the window.
    ASSERT_TRUE(ZapiszProjekt(unusual, in, false));
    TQ_TrivoletProjekt written;
    ASSERT_TRUE(WczytajProjekt(written, in, true, false));
    const TQ_TrivoletProjekt expected = Normalised(written);
    for (const QString& mode : {QStringLiteral("2"), QStringLiteral("7")}) {
        const QString out = dir.filePath(QStringLiteral("out-%1.tqp").arg(mode));
        QProcess tool;
        // VELTRANA_BIN_DIR is a string literal joined at compile time with the tool's name. The
        // tool gets the input path, the output path and a --mode value.
        tool.start(QStringLiteral(VELTRANA_BIN_DIR "/settings-roundtrip"), {in, out, QStringLiteral("--mode"), mode});
        // Each run may take up to two minutes. A non-zero exit prints the tool's standard error
        // beside the failure.
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        TQ_TrivoletProjekt roundTripped;
        ASSERT_TRUE(WczytajProjekt(roundTripped, out, true, false));
        ExpectSameProject(roundTripped, expected);
    }
    // Stored once more, the normalised project stays as it is.
    const QString out = dir.filePath(QStringLiteral("out-2.tqp"));
    // out is the mode 2 output from the loop. It goes through the tool once more without --mode,
    // and both results must match, so normalising a second time changes nothing.
    const QString again = dir.filePath(QStringLiteral("again.tqp"));
    QProcess tool;
    tool.start(QStringLiteral(VELTRANA_BIN_DIR "/settings-roundtrip"), {out, again});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0);
    TQ_TrivoletProjekt first, second;
    ASSERT_TRUE(WczytajProjekt(first, out, true, false));
    ASSERT_TRUE(WczytajProjekt(second, again, true, false));
    ExpectSameProject(second, first);
}

// The text fields hold at most 32,767 characters and cut a longer text there. A letter standing across that
// point goes whole: half of it would make a project that does not open again.
TEST(SettingsRoundTrip, OkCutsALongTitleBetweenLetters)
{
    constexpr qsizetype kFieldChars = 32767;
    // This character lies outside the basic plane, so it takes two UTF-16 units, a surrogate pair,
    // which is the case the cut must handle.
    const QString smile = QString::fromUtf16(u"\U0001F600");
    struct Case {
        const char* name;
        QString text;
        QString saved;
    };
    // Worked numbers. First case: 32766 'a' plus the pair makes 32768 units, and a cut at 32767
    // would keep half the pair, so the whole pair goes and 32766 units remain. Second case: 32765
    // 'b', then the pair at units 32766 and 32767, then 'c' at 32768. The pair ends exactly at the
    // limit, so only 'c' goes.
    const Case cases[] = {
        {"a letter across the field's end", QString(kFieldChars - 1, u'a') + smile,
         QString(kFieldChars - 1, u'a')},
        {"a letter ending with the field", QString(kFieldChars - 2, u'b') + smile + "c",
         QString(kFieldChars - 2, u'b') + smile},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQ_TrivoletProjekt p;
        ASSERT_TRUE(WczytajProjekt(p, QString(), true, true));
        // The same text goes into a header field and a parameter field, so both kinds of text box
        // are checked against the same limit.
        p.Naglowek.Item(1).Tresc = c.text;
        p.Parametry.NapisPrzodkowieOjca = c.text;
        const QString in = dir.filePath(QStringLiteral("in.tqp"));
        const QString out = dir.filePath(QStringLiteral("out.tqp"));
        ASSERT_TRUE(ZapiszProjekt(p, in, false));
        // Both cases share one output path. Removing it first stops a file left by the previous
        // case from passing when the tool writes nothing.
        QFile::remove(out);
        QProcess tool;
        tool.start(QStringLiteral(VELTRANA_BIN_DIR "/settings-roundtrip"), {in, out});
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        TQ_TrivoletProjekt saved;
        QString error;
        // Loading writes its error text into error, which is printed if the file does not open.
        ASSERT_TRUE(WczytajProjekt(saved, out, true, false, &error)) << error.toStdString();
        EXPECT_EQ(saved.Naglowek.Item(1).Tresc, c.saved);
        EXPECT_EQ(saved.Parametry.NapisPrzodkowieOjca, c.saved);
    }
}

// The whole program with a project open, and the settings window shown as the toolbar's buttons show it.
struct SettingsInProgram : testing::Test {
    // It is installed through SetUiDialogs for the whole program. It collects the messages the
    // program shows in Messages and answers colour choices from Colours.
    TTestDialogs dialogs;
    QTemporaryDir dir;

    // Order matters here. The dialogs are installed before any program object or window exists,
    // and windows are created after the program objects. The renderer's messages are dropped so
    // none reach the test. A default project with five generations is then saved to a temporary
    // file and opened through the main window.
    void SetUp() override
    {
        ClearUserFolders();
        SetUiDialogs(&dialogs);
        CreateProgramObjects();
        CreateWindows();
        ChartRenderer::SetMessageHandler([](const QString&) {});
        FormManager->resize(1000, 760);
        FormManager->show();
        Settle();
        TQ_TrivoletProjekt p;
        ASSERT_TRUE(WczytajProjekt(p, QString(), true, true));
        p.Parametry.PokoleniaNum = 5;  // a quick chart
        const QString file = dir.filePath(QStringLiteral("projekt.tqp"));
        ASSERT_TRUE(ZapiszProjekt(p, file, false));
        ASSERT_TRUE(FormManager->OtworzPlik(false, false, file, true));
        Settle();
    }
    // Runs in reverse order: windows are hidden and destroyed before the program objects, and the
    // test dialogs are removed last. The null checks cover a SetUp that stopped before the windows
    // existed.
    void TearDown() override
    {
        if (FormUstawienia)
            FormUstawienia->hide();
        if (FormManager)
            FormManager->hide();
        DestroyWindows();
        DestroyProgramObjects();
        SetUiDialogs(nullptr);
    }
    // The mode is set before the project is handed over; then the window is shown and events
    // settle. Every call returns the same global window, so a reference kept from an earlier Open
    // sees the reopened window.
    TFormUstawienia& Open(int mode)
    {
        FormUstawienia->UstawTryb(mode);
        FormUstawienia->UstawProjekt(FormManager->Projekt);
        FormUstawienia->show();
        Settle();
        return *FormUstawienia;
    }
    // MD5 of the view image's raw pixel bytes. An equal hash before and after shows the chart was
    // not drawn differently; a different hash shows it was.
    static QByteArray PreviewHash()
    {
        const QImage& image = gTrivoletView->Image();
        return QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()),
            QCryptographicHash::Md5);
    }
};

TEST_F(SettingsInProgram, FailedCheckStoresNothingAndDoesNotRegenerate)
{
    // A copy of the open project and the chart's hash are taken before the window opens, so later
    // checks can show that a failed check changed neither.
    const TQ_TrivoletProjekt before = *FormManager->Projekt;
    const QByteArray preview = PreviewHash();
    TFormUstawienia& form = Open(2);
    auto* general = form.Strona<TUstawieniaParametry>();
    // "19,5", written with a comma, is below the 20 cm minimum. The failed check puts 20 into the
    // field, as Wartosc(-1) reads below. The text edit on the next line must survive both failed
    // checks and reach the project at the end.
    general->KartkaWidth->setText(QStringLiteral("19,5"));
    general->AdvEditNapisZeStronyOjca->setText(QStringLiteral("Zmieniony"));
    form.AdvGlowButtonZastosuj->click();
    EXPECT_EQ(dialogs.Messages, QStringList{QStringLiteral("Szerokość ramki zewnętrznej nie może być mniejsza niż 20 cm!")});
    EXPECT_DOUBLE_EQ(general->KartkaWidth->Wartosc(-1), 20.0);
    ExpectSameProject(*FormManager->Projekt, before);
    EXPECT_FALSE(FormManager->Zmodyfikowany);
    EXPECT_EQ(PreviewHash(), preview);
    // Cleared so the next check sees only the message from the next click.
    dialogs.Messages.clear();
    form.AdvGlowButtonOK->click();  // the corrected width now fails the next check: inner wider than outer
    EXPECT_EQ(dialogs.Messages,
              QStringList{QStringLiteral("Szerokość ramki wewnętrznej nie może być większa niż szerokość ramki zewnętrznej!")});
    EXPECT_DOUBLE_EQ(general->KartkaInnerWidth->Wartosc(-1), 20.0);
    ExpectSameProject(*FormManager->Projekt, before);
    // 60 and 58.4 pass both checks: 60 is above 20, and an inner 58.4 is not wider than an outer
    // 60.
    general->KartkaWidth->setText(QStringLiteral("60"));
    general->KartkaInnerWidth->setText(QStringLiteral("58.4"));
    form.AdvGlowButtonOK->click();
    // A passing OK hides the window and stores the text edit that was kept through both failed
    // attempts.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(FormManager->Projekt->Parametry.NapisPrzodkowieOjca, QStringLiteral("Zmieniony"));
}

TEST_F(SettingsInProgram, ZastosujAppliesEachPageToTheChartAndTheSavedProject)
{
    TFormUstawienia& form = Open(2);
    QByteArray preview = PreviewHash();
    const TColor red = 0x0000FF;
    // Each step clicks Zastosuj and expects no message, the project marked changed, Zastosowano
    // still false, the window still open and a new chart hash. The new hash is kept and the
    // changed flag reset, so each step is judged on its own.
    auto apply = [&](const char* what) {
        form.AdvGlowButtonZastosuj->click();
        Settle();
        EXPECT_TRUE(dialogs.Messages.isEmpty()) << what;
        EXPECT_TRUE(FormManager->Zmodyfikowany) << what;
        EXPECT_FALSE(form.Zastosowano) << what;
        EXPECT_TRUE(form.isVisible()) << what;
        const QByteArray now = PreviewHash();
        EXPECT_NE(now, preview) << what << ": the chart was not drawn again";
        preview = now;
        FormManager->Zmodyfikowany = false;
    };
    form.Strona<TUstawieniaParametry>()->AdvComboBoxKat->setCurrentText(QStringLiteral("180"));
    apply("angle");
    // Index 0 of the fill list is saved as KoloryTyp 1, as the checks at the end expect.
    form.Strona<TUstawieniaKolory>()->AdvComboBoxTypWypelnieniaKolorem->setCurrentIndex(0);
    // Each panel click takes its colour from dialogs.Colours. One colour is queued before this
    // single click, and two before the two background panels.
    dialogs.Colours.push_back(red);
    emit form.Strona<TUstawieniaKolory>()->Panel(1, 1)->clicked();
    apply("proband colour");
    auto* background = form.Strona<TUstawieniaTlo>();
    background->Motyw->Radio[0]->click();
    dialogs.Colours = {red, red};
    emit background->PanelKolor1->clicked();
    emit background->PanelKolor2->clicked();
    apply("background");
    // With both background colours set to red, the pixel at (2,2) must have red at least 250 and
    // green at most 5.
    const QImage& image = gTrivoletView->Image();
    EXPECT_GE(image.pixelColor(2, 2).red(), 250);
    EXPECT_LE(image.pixelColor(2, 2).green(), 5);
    form.Strona<TUstawieniaWykonczenie>()->Naroznik->ImageClick(103);
    apply("corner");
    form.Strona<TUstawieniaNaglowek>()->Nag[0].Tresc->setText(QStringLiteral("Ród Kowalskich"));
    apply("title");
    // Anuluj after Zastosuj does not undo what was applied: the file saved and read back below
    // holds every step's value.
    form.AdvGlowButtonAnuluj->click();

    const QString saved = dir.filePath(QStringLiteral("zapisany.tqp"));
    ASSERT_TRUE(FormManager->ZapiszPlik(false, saved));
    TQ_TrivoletProjekt p;
    ASSERT_TRUE(WczytajProjekt(p, saved, true, false));
    EXPECT_EQ(p.Parametry.ZakresKata, 180);
    EXPECT_EQ(p.Kolory.KoloryTyp, 1);
    EXPECT_EQ(p.Kolory.KoloryPlec_Probant, red);
    EXPECT_EQ(p.Tlo.TypZdjecia, -1);
    EXPECT_EQ(p.Tlo.TloKolorFrom, red);
    EXPECT_EQ(p.Tlo.TloKolorTo, red);
    EXPECT_EQ(p.Narozniki.TypNaroznika, 3);
    EXPECT_EQ(p.Naglowek.Item(1).Tresc, QStringLiteral("Ród Kowalskich"));
}

TEST_F(SettingsInProgram, ColourResetWaitsForOkAndZamknijDropsIt)
{
    // kolory refers into the main window's open project, so the checks see the project itself.
    // Tone 32 gets a value other than the default so that the reset has something to change.
    TQ_Kolory& kolory = FormManager->Projekt->Kolory;
    kolory.KoloryTonacje[32] = 0x010203;
    const TQ_Kolory before = kolory;
    TFormUstawienia& form = Open(7);
    // The reset touches only what the window holds; the project stays equal to before until OK.
    form.Strona<TUstawieniaKolory>()->AdvGlowButton9Click();
    EXPECT_TRUE(kolory == before);
    form.AdvGlowButtonAnuluj->click();
    EXPECT_TRUE(kolory == before);
    EXPECT_FALSE(FormManager->Zmodyfikowany);

    // form is the same global window, reopened here, so the OK below confirms this second reset.
    Open(7).Strona<TUstawieniaKolory>()->AdvGlowButton9Click();
    form.AdvGlowButtonOK->click();
    TQ_TrivoletProjekt defaults;
    ASSERT_TRUE(WczytajProjekt(defaults, QString(), true, true));
    // After OK, tone 32 is back to the default project's value.
    EXPECT_EQ(kolory.KoloryTonacje[32], defaults.Kolory.KoloryTonacje[32]);
    EXPECT_TRUE(form.Zastosowano);  // the main window marks the project changed and draws it again
}

} // namespace
