// The settings window's project pages, each on its own: loading, storing, checks and their handlers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"
#include "services/regular_file.h"
#include "support/special_files.h"
#include "ui/formustawienia.h"
#include "ui/formustawienia_kolory.h"
#include "ui/formustawienia_naglowek.h"
#include "ui/formustawienia_obrazy.h"
#include "ui/formustawienia_parametry.h"
#include "ui/formustawienia_tlo.h"
#include "ui/formustawienia_wykonczenie.h"
#include "ui_test_support.h"

namespace {

// The window's project pages with the built-in project; each page loaded and stored on its own.
struct Pages : testing::Test {
    // Scripted dialogs: each message a page shows lands in Messages and each opened link in
    // Opened, while colour and file choices are answered from the Colours and Files queues.
    TTestDialogs dialogs;
    // Loaded in SetUp with the built-in values, so every test starts from frame sizes and lists
    // that pass the page checks unless it changes them.
    TQ_TrivoletProjekt projekt;
    // Held by pointer so TearDown can destroy the window before the test dialogs are removed.
    std::unique_ptr<TFormUstawienia> form;

    void SetUp() override
    {
        // The dialogs go in before the window is built, so anything the construction or loading
        // reports reaches the test's lists.
        SetUiDialogs(&dialogs);
        ASSERT_TRUE(WczytajProjekt(projekt, QString(), true, true));
        form = std::make_unique<TFormUstawienia>();
        // Mode 2 shows the project pages; the mode is set before the project, the same order the
        // window's users follow.
        form->UstawTryb(2);
        form->UstawProjekt(&projekt);
    }
    void TearDown() override
    {
        // The window goes first, while the test dialogs are still installed; the dialogs are
        // removed after it.
        form.reset();
        SetUiDialogs(nullptr);
    }
    template <class Page>
    Page& Load()
    {
        // Each call fills the page again from the current fixture project, so a test can change
        // the project and call Load again to see the new values. AfterLoad runs after the table
        // rows to set what the rows alone do not, such as visibility and lists.
        Page& page = *form->Strona<Page>();
        page.LoadRows(&projekt);
        page.AfterLoad();
        return page;
    }
    // Stores the page into another project (the window's own by default).
    void Store(TUstawieniaPage& page, TQ_TrivoletProjekt* target = nullptr)
    {
        // While storing into another project the window points at that project too, so every store
        // step works on the same target. The last step puts the window back on the fixture project
        // in either case.
        if (target)
            form->UstawProjekt(target);
        // The store mirrors the load: the page's own preparation, then the table rows, then its
        // own finishing steps.
        page.BeforeStore();
        page.StoreRows(target ? target : &projekt);
        page.AfterStore();
        form->UstawProjekt(&projekt);
    }
};

// One frame check: the four sizes typed, the single message expected, the field the failing check
// corrects and the value that field must hold afterwards.
struct FrameCase {
    double ow, oh, iw, ih;
    const char* message;
    // A pointer to member lets one table name any of the four frame fields; the loop reads it back
    // through page.*field.
    TPoleLiczby* TUstawieniaParametry::*field;
    double corrected;
};

TEST_F(Pages, FrameChecksRunInOrderAndCorrectTheFailingField)
{
    // Each case breaks exactly one rule: outer sizes stay within 20 to 120 cm, inner sizes are at
    // least 10 cm and no larger than the outer ones. In the first case only the outer width, 19.5,
    // is under 20, so the single message is that one and the width becomes 20. Each case expects
    // one message, so Validate stops at the first failing check.
    const FrameCase cases[] = {
        {19.5, 30, 15, 15, "Szerokość ramki zewnętrznej nie może być mniejsza niż 20 cm!",
         &TUstawieniaParametry::KartkaWidth, 20},
        {30, 19, 15, 15, "Wysokość ramki zewnętrznej nie może być mniejsza niż 20 cm!",
         &TUstawieniaParametry::KartkaHeight, 20},
        {30, 30, 9.99, 15, "Szerokość ramki wewnętrznej nie może być mniejsza niż 10 cm!",
         &TUstawieniaParametry::KartkaInnerWidth, 10},
        {30, 30, 15, 5, "Wysokość ramki wewnętrznej nie może być mniejsza niż 10 cm!",
         &TUstawieniaParametry::KartkaInnerHeight, 10},
        {130, 130, 20, 20, "Szerokość ramki zewnętrznej nie może być większa niż 120 cm!",
         &TUstawieniaParametry::KartkaWidth, 120},
        {100, 121, 20, 20, "Wysokość ramki zewnętrznej nie może być większa niż 120 cm!",
         &TUstawieniaParametry::KartkaHeight, 120},
        {50, 40, 60, 30, "Szerokość ramki wewnętrznej nie może być większa niż szerokość ramki zewnętrznej!",
         &TUstawieniaParametry::KartkaInnerWidth, 50},
        {50, 40, 40, 45, "Wysokość ramki wewnętrznej nie może być większa niż wysokość ramki zewnętrznej!",
         &TUstawieniaParametry::KartkaInnerHeight, 40},
    };
    for (const FrameCase& c : cases) {
        // Reloaded each round so the page starts from the project's values and not from the
        // previous case's correction.
        TUstawieniaParametry& page = Load<TUstawieniaParametry>();
        page.KartkaWidth->UstawWartosc(c.ow);
        page.KartkaHeight->UstawWartosc(c.oh);
        page.KartkaInnerWidth->UstawWartosc(c.iw);
        page.KartkaInnerHeight->UstawWartosc(c.ih);
        // Cleared so the comparison sees only this case's message.
        dialogs.Messages.clear();
        EXPECT_FALSE(page.Validate()) << c.message;
        EXPECT_EQ(dialogs.Messages, QStringList{QString::fromUtf8(c.message)});
        // The failing field is set to the limit it broke, for example 120 for an outer height of
        // 121.
        EXPECT_DOUBLE_EQ((page.*c.field)->Wartosc(-1), c.corrected) << c.message;
    }
    TUstawieniaParametry& page = Load<TUstawieniaParametry>();
    // The format text uses a comma decimal, and picking it fills both the outer and the inner
    // frame with its sizes, as the stored values below show.
    page.WstawCustomFormat(QStringLiteral("Format A2 - 59,4 x 42,0"));
    dialogs.Messages.clear();
    // Valid sizes pass silently: no message at all.
    EXPECT_TRUE(page.Validate());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    Store(page);
    EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaWidth, 59.4);
    EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaHeight, 42.0);
    // The inner frame takes the same 59.4 by 42.0 as the outer one.
    EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaInnerWidth, 59.4);
    EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaInnerHeight, 42.0);
}

TEST_F(Pages, GeneralPageNormalisesWhatItCannotShow)
{
    // Values the controls cannot show as they are: an angle that is not in the list, a negative
    // margin, a spacing with three decimals and a font that is not installed.
    projekt.Parametry.ZakresKata = 250;
    projekt.Parametry.MarginLeft = -2;
    projekt.Parametry.PokoleniaOdstep = 2.345;
    projekt.Parametry.Napis_FontName = QStringLiteral("Font Nobody Has 123");
    struct Case {
        int generations;
        const char* shown;
    };
    // The generations list is clamped to its ends: 12 shows as 9 and 3 as 5, while 7 is shown
    // unchanged.
    for (const Case& c : {Case{12, "9"}, Case{3, "5"}, Case{7, "7"}}) {
        projekt.Parametry.PokoleniaNum = c.generations;
        TUstawieniaParametry& page = Load<TUstawieniaParametry>();
        EXPECT_EQ(page.AdvComboBoxLiczbaPokolen->currentText(), QLatin1String(c.shown));
        EXPECT_EQ(page.AdvComboBoxKat->currentText(), QLatin1String("240"));
        EXPECT_EQ(page.NapisCzcionka->currentText(), QStringLiteral("Font Nobody Has 123"));
        // A copy is the store target, so the fixture project keeps the odd values for the next
        // round's load.
        TQ_TrivoletProjekt stored = projekt;
        Store(page, &stored);
        // Storing an untouched page writes what the list shows, so 12 becomes 9 in the project.
        EXPECT_EQ(stored.Parametry.PokoleniaNum, QString::fromLatin1(c.shown).toInt());
        EXPECT_EQ(stored.Parametry.ZakresKata, 240);
        EXPECT_EQ(stored.Parametry.MarginLeft, 0.0);
        // The field reads 0 as well, so the page never shows the negative margin.
        EXPECT_EQ(page.AdvEditMarginLeft->Wartosc(-1), 0.0);
        EXPECT_DOUBLE_EQ(stored.Parametry.PokoleniaOdstep, 2.35);  // as shown, two decimals
        // The unknown font name is kept, not replaced by a font that exists.
        EXPECT_EQ(stored.Parametry.Napis_FontName, QStringLiteral("Font Nobody Has 123"));
    }
}

TEST_F(Pages, GeneralPageVisibilityRules)
{
    // Fill off hides the fill panel and the background visibility list; outline on shows the line
    // panel; six generations keeps the hide-dates box disabled.
    projekt.Parametry.ObwodkaWypenienie = 0;
    projekt.Parametry.ObwodkaObrys = 1;
    projekt.Parametry.PokoleniaNum = 6;
    TUstawieniaParametry& page = Load<TUstawieniaParametry>();
    EXPECT_FALSE(page.PanelObwodkaWypelnienie->isVisibleTo(&page));
    EXPECT_FALSE(page.AdvComboBoxTrivoletTloWidocznosc->isVisibleTo(&page));
    EXPECT_TRUE(page.PanelObwodkaLinia->isVisibleTo(&page));
    EXPECT_FALSE(page.AdvOfficeCheckBoxUkryjDaty->isEnabled());
    // Each click toggles its box, turning fill on and outline off, and the panels follow at once
    // with no store.
    page.AdvOfficeCheckBoxObwodkaPokaz->click();
    page.AdvOfficeCheckBoxObwodkaObrys->click();
    EXPECT_TRUE(page.PanelObwodkaWypelnienie->isVisibleTo(&page));
    EXPECT_TRUE(page.AdvComboBoxTrivoletTloWidocznosc->isVisibleTo(&page));
    EXPECT_FALSE(page.PanelObwodkaLinia->isVisibleTo(&page));
    // Eight generations enable the hide-dates box that six left disabled.
    page.AdvComboBoxLiczbaPokolen->setCurrentText(QStringLiteral("8"));
    EXPECT_TRUE(page.AdvOfficeCheckBoxUkryjDaty->isEnabled());
}

TEST_F(Pages, DimensionHelpOpensTheSettingsHost)
{
    // The global host is changed only around the click and put back before any assertion, so an
    // early return cannot leave it changed for later tests.
    const QString old = gWebServerHost;
    gWebServerHost = QStringLiteral("pomoc.example.org");
    form->Strona<TUstawieniaParametry>()->SpeedButton3Click();
    gWebServerHost = old;
    ASSERT_EQ(dialogs.Opened.size(), 1);
    // The link is built from the host with https and a fixed help path.
    EXPECT_EQ(dialogs.Opened[0].toString(), QStringLiteral("https://pomoc.example.org/pomoc-techniczna/pomoc-veltrana/"));
}

TEST_F(Pages, DecimalFieldsFollowTheUsersLocale)
{
    // The default locale is global state, so it is captured here and set back after the loop.
    const QLocale old;
    for (const QLocale& locale : {QLocale(QLocale::Polish, QLocale::Poland), QLocale(QLocale::C)}) {
        QLocale::setDefault(locale);
        TUstawieniaParametry& page = Load<TUstawieniaParametry>();
        // The chosen format's width is shown in the locale's own format, with a comma under Polish
        // and a point under C.
        page.WstawCustomFormat(QStringLiteral("Format A0 - 118,9 x 84,1"));
        EXPECT_EQ(page.KartkaWidth->text(), locale.toString(118.9, 'f', 2));
        // Either separator is read whatever the locale, so "42.5" and "42,5" both store 42.5.
        page.KartkaHeight->setText(QStringLiteral("42.5"));
        page.KartkaInnerHeight->setText(QStringLiteral("42,5"));
        ASSERT_TRUE(page.Validate());
        Store(page);
        EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaWidth, 118.9);
        EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaHeight, 42.5);
        EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaInnerHeight, 42.5);
    }
    QLocale::setDefault(old);
}

TEST_F(Pages, DecimalFieldsRefuseNonFiniteText)
{
    projekt.Parametry.PokoleniaOdstep = 2.5;
    projekt.Parametry.KatOdstep = 1.25;
    // SCOPED_TRACE tags each failure with the text being tried.
    for (const char* text : {"nan", "inf", "-inf", "Infinity"}) {
        SCOPED_TRACE(text);
        TUstawieniaParametry& page = Load<TUstawieniaParametry>();
        // A field that is no number keeps the stored value.
        page.AdvEditOdstepPokolenia->setText(QString::fromLatin1(text));
        page.AdvEditKatPomiedzyWycinki->setText(QString::fromLatin1(text));
        // Non-finite text in these two fields does not fail the page checks.
        ASSERT_TRUE(page.Validate());
        Store(page);
        EXPECT_DOUBLE_EQ(projekt.Parametry.PokoleniaOdstep, 2.5);
        EXPECT_DOUBLE_EQ(projekt.Parametry.KatOdstep, 1.25);
        // A frame size that is no number fails its check, as any other non-number does.
        page.KartkaWidth->setText(QString::fromLatin1(text));
        dialogs.Messages.clear();
        EXPECT_FALSE(page.Validate());
        // The non-finite width is reported as too small, the first check in order.
        EXPECT_EQ(dialogs.Messages,
                  QStringList{QString::fromUtf8("Szerokość ramki zewnętrznej nie może być mniejsza niż 20 cm!")});
    }
}

TEST_F(Pages, FontSizeBoxesTakeEveryDrawnSizeAndKeepAnUntouchedOne)
{
    // The general size box cannot show 1500 and a header box cannot show -5; 1000 and 1 are the
    // ends it can show.
    projekt.Parametry.Napis_FontSize = 1500;
    projekt.Naglowek.Item(1).FontSize = -5;
    projekt.Naglowek.Item(2).FontSize = 1000;
    projekt.Naglowek.Item(3).FontSize = 1;
    TUstawieniaParametry& general = Load<TUstawieniaParametry>();
    TUstawieniaNaglowek& headers = Load<TUstawieniaNaglowek>();
    // Header box k belongs to header item k+1, so Nag[1] shows item 2's size.
    EXPECT_EQ(headers.Nag[1].Rozmiar->value(), 1000);
    EXPECT_EQ(headers.Nag[2].Rozmiar->value(), 1);
    // Untouched, the sizes the box cannot show are stored as they were.
    TQ_TrivoletProjekt stored = projekt;
    Store(general, &stored);
    Store(headers, &stored);
    EXPECT_EQ(stored.Parametry.Napis_FontSize, 1500);
    EXPECT_EQ(stored.Naglowek.Item(1).FontSize, -5);
    EXPECT_EQ(stored.Naglowek.Item(2).FontSize, 1000);
    EXPECT_EQ(stored.Naglowek.Item(3).FontSize, 1);

    // Typed by the user, every size from 1 to 1000 is taken.
    struct Typed {
        TPoleRozmiaru* box;
        const char* keys;
        int expected;
    };
    for (const Typed& t : {Typed{general.NapisRozmiar, "1000", 1000}, Typed{headers.Nag[0].Rozmiar, "1", 1},
                           Typed{headers.Nag[1].Rozmiar, "36", 36}}) {
        // Focus, select all, type and Tab, as a user would, so the box commits the typed text when
        // it loses focus.
        t.box->setFocus();
        t.box->selectAll();
        QTest::keyClicks(t.box, QString::fromLatin1(t.keys));
        QTest::keyClick(t.box, Qt::Key_Tab);
    }
    Store(general, &stored);
    Store(headers, &stored);
    EXPECT_EQ(stored.Parametry.Napis_FontSize, 1000);
    EXPECT_EQ(stored.Naglowek.Item(1).FontSize, 1);
    EXPECT_EQ(stored.Naglowek.Item(2).FontSize, 36);
    // Item 3 was not typed into and keeps its 1.
    EXPECT_EQ(stored.Naglowek.Item(3).FontSize, 1);
}

TEST_F(Pages, ColourResetReachesOnlyThePanelsUntilStored)
{
    // Panel(1, 1) shows the proband colour and Panel(2, 32) shows shade 32; the values differ from
    // the defaults so the reset is visible.
    projekt.Kolory.KoloryPlec_Probant = 0x112233;
    projekt.Kolory.KoloryTonacje[32] = 0x445566;
    projekt.Kolory.NapisyKolorTonacje = 0x778899;
    // Copy of the colours, compared after the reset to show that the project itself was not
    // touched.
    const TQ_Kolory before = projekt.Kolory;
    TUstawieniaKolory& page = Load<TUstawieniaKolory>();
    EXPECT_EQ(page.Panel(1, 1)->Kolor(), 0x112233);
    page.AdvGlowButton9Click();
    EXPECT_EQ(projekt.Kolory, before);
    TQ_TrivoletProjekt defaults;
    // Loaded the same way as the fixture project, giving the default colours the reset must show.
    ASSERT_TRUE(WczytajProjekt(defaults, QString(), true, true));
    EXPECT_EQ(page.Panel(1, 1)->Kolor(), defaults.Kolory.KoloryPlec_Probant);
    EXPECT_EQ(page.Panel(2, 32)->Kolor(), defaults.Kolory.KoloryTonacje[32]);
    Store(page);
    // Only the store carries the reset colours into the project.
    EXPECT_EQ(projekt.Kolory, defaults.Kolory);
}

TEST_F(Pages, ColourPanelsTakeTheDialogsChoice)
{
    TUstawieniaKolory& page = Load<TUstawieniaKolory>();
    TPanelKolor* panel = page.Panel(1, 2);
    panel->SetKolor(0x010203);
    // One queued answer: the first click takes it; the second finds the queue empty and acts as a
    // cancelled dialog.
    dialogs.Colours.push_back(0x0A0B0C);
    emit panel->clicked();
    EXPECT_EQ(panel->Kolor(), 0x0A0B0C);
    emit panel->clicked();  // cancelled
    EXPECT_EQ(panel->Kolor(), 0x0A0B0C);
    Store(page);
    // Panel(1, 2) is stored into the father's-ancestors colour.
    EXPECT_EQ(projekt.Kolory.KoloryPlec_PrzodkowieOjca_M, 0x0A0B0C);
}

TEST_F(Pages, ColourGeneratorsFillThePanels)
{
    TUstawieniaKolory& page = Load<TUstawieniaKolory>();
    // The generation row runs from black at tag 101 to white at tag 108.
    page.Panel(3, 101)->SetKolor(0);
    page.Panel(3, 108)->SetKolor(0xFFFFFF);
    page.Button1Click(1);
    // Tag 104 becomes grey with each channel at 96, that is 0x606060.
    EXPECT_EQ(page.Panel(3, 104)->Kolor(), 96 * 0x010101);
    page.Panel(2, 32)->SetKolor(0x0000FF);
    page.Panel(2, 62)->SetKolor(0xFF0000);
    // The shade row runs from blue at tag 32 to red at tag 62.
    page.Gradient16();
    for (int tag : {4, 8, 16})
        EXPECT_EQ(page.Panel(2, tag)->Kolor(), 0x0000FF) << tag;
    // After the gradient, tags 4, 8 and 16 hold the tag-32 blue, and tag 6 holds the same colour
    // as tag 48.
    EXPECT_EQ(page.Panel(2, 6)->Kolor(), page.Panel(2, 48)->Kolor());
    Store(page);
    EXPECT_EQ(projekt.Kolory.KoloryPokolenia_M[5], 96 * 0x010101);  // generation VI
    EXPECT_EQ(projekt.Kolory.KoloryTonacje[16], 0x0000FF);
}

TEST_F(Pages, ListsShowTheControlsTheirChoiceNeeds)
{
    projekt.Kolory.KoloryTyp = 2;
    projekt.Kolory.KoloryRamkaBorderStyl = 0;
    TUstawieniaKolory& page = Load<TUstawieniaKolory>();
    QTabWidget* schemes = page.AdvPageControlUstawieniaKolorow;
    // Only the tab of the chosen fill scheme is current and visible; the other tabs are hidden.
    EXPECT_EQ(schemes->currentIndex(), 1);
    for (int i = 0; i < schemes->count(); ++i)
        EXPECT_EQ(schemes->isTabVisible(i), i == 1) << i;
    EXPECT_FALSE(page.RamkaBorderColor->isVisibleTo(&page));
    // Border style 0 hides the border colour and style 2 shows it, at once, with no store.
    page.RamkaBorderStyle->setCurrentIndex(2);
    EXPECT_TRUE(page.RamkaBorderColor->isVisibleTo(&page));
    // Choosing another fill type swaps the visible tab.
    page.AdvComboBoxTypWypelnieniaKolorem->setCurrentIndex(2);
    EXPECT_TRUE(schemes->isTabVisible(2));
    EXPECT_FALSE(schemes->isTabVisible(1));
    EXPECT_FALSE(schemes->isTabVisible(3));  // "Brak" never shows

    projekt.Tlo.ZdjecieWarstwa = 0;
    TUstawieniaTlo& background = Load<TUstawieniaTlo>();
    // Layer 0 hides the layer colour and the visibility list; layer 1 shows both.
    EXPECT_FALSE(background.ZdjecieWarstwaKolor->isVisibleTo(&background));
    EXPECT_FALSE(background.ZdjecieWarstwaWidocznosc->isVisibleTo(&background));
    background.ZdjecieWarstwa->setCurrentIndex(1);
    EXPECT_TRUE(background.ZdjecieWarstwaKolor->isVisibleTo(&background));
    EXPECT_TRUE(background.ZdjecieWarstwaWidocznosc->isVisibleTo(&background));
    // The alignment list appears only with the fit option chosen.
    EXPECT_FALSE(background.AdvComboBoxTloZdjecieWyrownanie->isVisibleTo(&background));
    background.AdvOfficeRadioButtonTloZdjecieDopasuj->click();
    EXPECT_TRUE(background.AdvComboBoxTloZdjecieWyrownanie->isVisibleTo(&background));
}

TEST_F(Pages, MotifThumbnailsMarkByClickAndByRadio)
{
    projekt.Tlo.TypZdjecia = 3;
    TUstawieniaTlo& page = Load<TUstawieniaTlo>();
    TWyborObrazu* motif = page.Motyw;
    // Collects the marked thumbnails among tags 101 to 111 and skips tags that have no thumbnail.
    auto marked = [motif] {
        QList<int> tags;
        for (int tag = 101; tag <= 111; ++tag) {
            if (motif->Miniatura(tag) && motif->Miniatura(tag)->Oznaczona())
                tags << tag;
        }
        return tags;
    };
    // Type 3 marks thumbnail 103.
    EXPECT_EQ(marked(), QList<int>{103});
    EXPECT_NE(motif->Miniatura(111), nullptr);
    // A thumbnail click also checks the radio of its group, and the stored type is the tag less
    // 100.
    motif->ImageClick(110);
    EXPECT_TRUE(motif->Radio[1]->isChecked());
    EXPECT_EQ(marked(), QList<int>{110});
    Store(page);
    EXPECT_EQ(projekt.Tlo.TypZdjecia, 10);
    // The first radio clears every mark; checking the second again marks 110 again, so the chosen
    // thumbnail is kept across radio changes.
    motif->Radio[0]->click();
    EXPECT_TRUE(marked().isEmpty());
    motif->Radio[1]->click();
    EXPECT_EQ(marked(), QList<int>{110});
    // The third radio marks thumbnail 109 and stores type 0; clicking 109 checks that radio again.
    motif->Radio[2]->click();
    EXPECT_EQ(marked(), QList<int>{109});
    Store(page);
    EXPECT_EQ(projekt.Tlo.TypZdjecia, 0);
    motif->ImageClick(109);
    EXPECT_TRUE(motif->Radio[2]->isChecked());
}

TEST_F(Pages, CornerThumbnailsAndRadios)
{
    // Type -1 checks the first radio and marks none of the corner thumbnails.
    projekt.Narozniki.TypNaroznika = -1;
    TUstawieniaWykonczenie& page = Load<TUstawieniaWykonczenie>();
    TWyborObrazu* corner = page.Naroznik;
    EXPECT_TRUE(corner->Radio[0]->isChecked());
    for (int tag = 101; tag <= 109; ++tag)
        EXPECT_FALSE(corner->Miniatura(tag)->Oznaczona()) << tag;
    // Corner thumbnails stop at tag 109.
    EXPECT_EQ(corner->Miniatura(110), nullptr);
    corner->ImageClick(105);
    Store(page);
    // The thumbnail at tag 105 stores corner type 5, and the first radio stores -1.
    EXPECT_EQ(projekt.Narozniki.TypNaroznika, 5);
    corner->Radio[0]->click();
    Store(page);
    EXPECT_EQ(projekt.Narozniki.TypNaroznika, -1);
}

TEST_F(Pages, OwnPictureThatCannotBeReadChangesNothing)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("own.png"));
    // A readable 20 by 10 picture and a file with a picture's extension but no picture inside it.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(good));
    const QString bad = dir.filePath(QStringLiteral("broken.jpg"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    TUstawieniaTlo& background = *form->Strona<TUstawieniaTlo>();
    // The background motif and the corner chooser follow the same rules.
    for (TWyborObrazu* chooser : {background.Motyw, form->Strona<TUstawieniaWykonczenie>()->Naroznik}) {
        dialogs.Messages.clear();
        // The two file answers are taken in order by the two choices below.
        dialogs.Files = {good, bad};
        chooser->WybierzWlasny();
        EXPECT_EQ(chooser->PlikWlasny(), good);
        chooser->WybierzWlasny();
        // The unreadable file is refused: the earlier good picture stays, and one message names
        // the file.
        EXPECT_EQ(chooser->PlikWlasny(), good);
        EXPECT_EQ(dialogs.Messages, QStringList{QStringLiteral("Nie można wczytać pliku: ") + bad});
        // Removing the own picture leaves no file name.
        chooser->UsunWlasny();
        EXPECT_TRUE(chooser->PlikWlasny().isEmpty());
    }
    // A project naming a broken own motif: the message, an empty thumbnail, the project's name kept.
    projekt.Tlo.TypZdjecia = 0;
    projekt.Tlo.ZdjecieUserFileName = bad;
    dialogs.Messages.clear();
    // Loading the project with the broken motif reports the file once.
    Load<TUstawieniaTlo>();
    EXPECT_EQ(dialogs.Messages, QStringList{QStringLiteral("Nie można wczytać pliku: ") + bad});
    TQ_TrivoletProjekt stored = projekt;
    Store(background, &stored);
    // The project's file name survives the store, even though the picture could not be shown.
    EXPECT_EQ(stored.Tlo.ZdjecieUserFileName, bad);
}

// A pipe, a device, a folder or a socket as own picture: refused at once with the reason, and a project naming one
// opens its pages at once.
TEST_F(Pages, OwnPictureThatIsNoRegularFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    // Creates the special files with a picture extension; requiring at least one keeps the loops
    // from passing without testing anything.
    const std::vector<SpecialFile> files = MakeSpecialFiles(QDir(dir.path()), QStringLiteral(".png"));
    ASSERT_FALSE(files.empty());
    TUstawieniaTlo& background = *form->Strona<TUstawieniaTlo>();
    TUstawieniaWykonczenie& finish = *form->Strona<TUstawieniaWykonczenie>();
    for (TWyborObrazu* chooser : {background.Motyw, finish.Naroznik}) {
        for (const SpecialFile& file : files) {
            dialogs.Messages.clear();
            dialogs.Files = {file.path};
            // EndsAtOnce runs the call and checks that it finishes promptly with these files in
            // place.
            EXPECT_TRUE(EndsAtOnce([&] { chooser->WybierzWlasny(); }, files)) << file.what;
            EXPECT_TRUE(chooser->PlikWlasny().isEmpty()) << file.what;
            // The message gives the path, a line break and the read error text for the file's
            // error number.
            EXPECT_EQ(dialogs.Messages, QStringList{QStringLiteral("Nie można wczytać pliku: ") + file.path +
                                                    QLatin1Char('\n') + OpisBleduOdczytu(file.errnum)})
                << file.what;
        }
    }
    for (const SpecialFile& file : files) {
        dialogs.Messages.clear();
        // Type 0 with a file name makes the background page load the own motif from that file.
        projekt.Tlo.TypZdjecia = 0;
        projekt.Tlo.ZdjecieUserFileName = file.path;
        EXPECT_TRUE(EndsAtOnce([&] { Load<TUstawieniaTlo>(); }, files)) << file.what;
        EXPECT_EQ(dialogs.Messages, QStringList{QStringLiteral("Nie można wczytać pliku: ") + file.path +
                                                QLatin1Char('\n') + OpisBleduOdczytu(file.errnum)})
            << file.what;
        // The own corner is shown fitted, drawn from its file when the thumbnail is painted.
        projekt.Narozniki.TypNaroznika = 0;
        projekt.Narozniki.UserNaroznikFile = file.path;
        EXPECT_TRUE(EndsAtOnce(
            [&] {
                Load<TUstawieniaWykonczenie>();
                // grab paints the own thumbnail, which is when its file is read.
                finish.Naroznik->Miniatura(TWyborObrazu::kOwnTag)->grab();
            },
            files))
            << file.what;
    }
}

} // namespace
