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

#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "services/globalneunit.h"
#include "ui/formustawienia_kolory.h"
#include "ui/formustawienia_narozniki.h"
#include "ui/formustawienia_obrazy.h"
#include "ui/formustawienia_ogolne.h"
#include "ui/formustawienia_tlo.h"
#include "ui_test_support.h"

namespace {

struct Pages : testing::Test {
    TTestDialogs dialogs;
    TQ_TrivoletProjekt projekt;

    void SetUp() override
    {
        SetUiDialogs(&dialogs);
        ASSERT_TRUE(WczytajProjekt(projekt, QString(), true, true));
    }
    void TearDown() override { SetUiDialogs(nullptr); }
};

struct FrameCase {
    double ow, oh, iw, ih;
    const char* message;
    TPoleLiczby* TStronaOgolne::*field;
    double corrected;
};

TEST_F(Pages, FrameChecksRunInOrderAndCorrectTheFailingField)
{
    const FrameCase cases[] = {
        {19.5, 30, 15, 15, "Szerokość ramki zewnętrznej nie może być mniejsza niż 20 cm!",
         &TStronaOgolne::KartkaWidth, 20},
        {30, 19, 15, 15, "Wysokość ramki zewnętrznej nie może być mniejsza niż 20 cm!",
         &TStronaOgolne::KartkaHeight, 20},
        {30, 30, 9.99, 15, "Szerokość ramki wewnętrznej nie może być mniejsza niż 10 cm!",
         &TStronaOgolne::KartkaInnerWidth, 10},
        {30, 30, 15, 5, "Wysokość ramki wewnętrznej nie może być mniejsza niż 10 cm!",
         &TStronaOgolne::KartkaInnerHeight, 10},
        {130, 130, 20, 20, "Szerokość ramki zewnętrznej nie może być większa niż 120 cm!",
         &TStronaOgolne::KartkaWidth, 120},
        {100, 121, 20, 20, "Wysokość ramki zewnętrznej nie może być większa niż 120 cm!",
         &TStronaOgolne::KartkaHeight, 120},
        {50, 40, 60, 30, "Szerokość ramki wewnętrznej nie może być większa niż szerokość ramki zewnętrznej!",
         &TStronaOgolne::KartkaInnerWidth, 50},
        {50, 40, 40, 45, "Wysokość ramki wewnętrznej nie może być większa niż wysokość ramki zewewnętrznej!",
         &TStronaOgolne::KartkaInnerHeight, 40},
    };
    for (const FrameCase& c : cases) {
        TStronaOgolne page;
        page.Wczytaj(projekt);
        page.KartkaWidth->UstawWartosc(c.ow);
        page.KartkaHeight->UstawWartosc(c.oh);
        page.KartkaInnerWidth->UstawWartosc(c.iw);
        page.KartkaInnerHeight->UstawWartosc(c.ih);
        dialogs.Messages.clear();
        EXPECT_FALSE(page.SprawdzWymiary()) << c.message;
        EXPECT_EQ(dialogs.Messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_DOUBLE_EQ((page.*c.field)->Wartosc(-1), c.corrected) << c.message;
    }
    TStronaOgolne page;
    page.Wczytaj(projekt);
    page.WstawCustomFormat(QStringLiteral("Format A2 - 59,4 x 42,0"));
    dialogs.Messages.clear();
    EXPECT_TRUE(page.SprawdzWymiary());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    page.Zapisz(projekt);
    EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaWidth, 59.4);
    EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaHeight, 42.0);
    EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaInnerWidth, 59.4);
    EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaInnerHeight, 42.0);
}

TEST_F(Pages, GeneralPageNormalisesWhatItCannotShow)
{
    projekt.Parametry.ZakresKata = 250;
    projekt.Parametry.MarginLeft = -2;
    projekt.Parametry.PokoleniaOdstep = 2.345;
    projekt.Parametry.Napis_FontName = QStringLiteral("Font Nobody Has 123");
    struct Case {
        int generations;
        const char* shown;
    };
    for (const Case& c : {Case{12, "9"}, Case{3, "5"}, Case{7, "7"}}) {
        projekt.Parametry.PokoleniaNum = c.generations;
        TStronaOgolne page;
        page.Wczytaj(projekt);
        EXPECT_EQ(page.AdvComboBoxLiczbaPokolen->currentText(), QLatin1String(c.shown));
        EXPECT_EQ(page.AdvComboBoxKat->currentText(), QLatin1String("240"));
        EXPECT_EQ(page.NapisCzcionka->currentText(), QStringLiteral("Font Nobody Has 123"));
        TQ_TrivoletProjekt stored = projekt;
        page.Zapisz(stored);
        EXPECT_EQ(stored.Parametry.PokoleniaNum, QString::fromLatin1(c.shown).toInt());
        EXPECT_EQ(stored.Parametry.ZakresKata, 240);
        EXPECT_EQ(stored.Parametry.MarginLeft, 0.0);
        EXPECT_EQ(page.AdvEditMarginLeft->Wartosc(-1), 0.0);
        EXPECT_DOUBLE_EQ(stored.Parametry.PokoleniaOdstep, 2.35);  // as shown, two decimals
        EXPECT_EQ(stored.Parametry.Napis_FontName, QStringLiteral("Font Nobody Has 123"));
    }
}

TEST_F(Pages, GeneralPageVisibilityRules)
{
    TStronaOgolne page;
    projekt.Parametry.ObwodkaWypenienie = 0;
    projekt.Parametry.ObwodkaObrys = 1;
    projekt.Parametry.PokoleniaNum = 6;
    page.Wczytaj(projekt);
    EXPECT_FALSE(page.PanelObwodkaWypelnienie->isVisibleTo(&page));
    EXPECT_FALSE(page.AdvComboBoxTrivoletTloWidocznosc->isVisibleTo(&page));
    EXPECT_TRUE(page.PanelObwodkaLinia->isVisibleTo(&page));
    EXPECT_FALSE(page.AdvOfficeCheckBoxUkryjDaty->isEnabled());
    page.AdvOfficeCheckBoxObwodkaPokaz->click();
    page.AdvOfficeCheckBoxObwodkaObrys->click();
    EXPECT_TRUE(page.PanelObwodkaWypelnienie->isVisibleTo(&page));
    EXPECT_TRUE(page.AdvComboBoxTrivoletTloWidocznosc->isVisibleTo(&page));
    EXPECT_FALSE(page.PanelObwodkaLinia->isVisibleTo(&page));
    page.AdvComboBoxLiczbaPokolen->setCurrentText(QStringLiteral("8"));
    EXPECT_TRUE(page.AdvOfficeCheckBoxUkryjDaty->isEnabled());
}

TEST_F(Pages, DimensionHelpOpensTheSettingsHost)
{
    const QString old = gWebServerHost;
    gWebServerHost = QStringLiteral("pomoc.example.org");
    TStronaOgolne page;
    page.SpeedButton3Click();
    gWebServerHost = old;
    ASSERT_EQ(dialogs.Opened.size(), 1);
    EXPECT_EQ(dialogs.Opened[0].toString(), QStringLiteral("https://pomoc.example.org/pomoc-techniczna/pomoc-veltrana/"));
}

TEST_F(Pages, DecimalFieldsFollowTheUsersLocale)
{
    const QLocale old;
    for (const QLocale& locale : {QLocale(QLocale::Polish, QLocale::Poland), QLocale(QLocale::C)}) {
        QLocale::setDefault(locale);
        TStronaOgolne page;
        page.Wczytaj(projekt);
        page.WstawCustomFormat(QStringLiteral("Format A0 - 118,9 x 84,1"));
        EXPECT_EQ(page.KartkaWidth->text(), locale.toString(118.9, 'f', 2));
        page.KartkaHeight->setText(QStringLiteral("42.5"));
        page.KartkaInnerHeight->setText(QStringLiteral("42,5"));
        ASSERT_TRUE(page.SprawdzWymiary());
        page.Zapisz(projekt);
        EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaWidth, 118.9);
        EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaHeight, 42.5);
        EXPECT_DOUBLE_EQ(projekt.Parametry.KartkaInnerHeight, 42.5);
    }
    QLocale::setDefault(old);
}

TEST_F(Pages, ColourResetReachesOnlyThePanelsUntilStored)
{
    projekt.Kolory.KoloryPlec_Probant = 0x112233;
    projekt.Kolory.KoloryTonacje[32] = 0x445566;
    projekt.Kolory.NapisyKolorTonacje = 0x778899;
    const TQ_Kolory before = projekt.Kolory;
    TStronaKolory page;
    page.Wczytaj(projekt);
    EXPECT_EQ(page.ZnajdzKontrolke(1, 1)->Kolor(), 0x112233);
    page.AdvGlowButton9Click();
    EXPECT_EQ(projekt.Kolory, before);
    TQ_TrivoletProjekt defaults;
    ASSERT_TRUE(WczytajProjekt(defaults, QString(), true, true));
    EXPECT_EQ(page.ZnajdzKontrolke(1, 1)->Kolor(), defaults.Kolory.KoloryPlec_Probant);
    EXPECT_EQ(page.ZnajdzKontrolke(2, 32)->Kolor(), defaults.Kolory.KoloryTonacje[32]);
    page.Zapisz(projekt);
    EXPECT_EQ(projekt.Kolory, defaults.Kolory);
}

TEST_F(Pages, ColourPanelsTakeTheDialogsChoice)
{
    TStronaKolory page;
    page.Wczytaj(projekt);
    TPanelKoloru* panel = page.ZnajdzKontrolke(1, 2);
    panel->UstawKolor(0x010203);
    dialogs.Colours.push_back(0x0A0B0C);
    panel->click();
    EXPECT_EQ(panel->Kolor(), 0x0A0B0C);
    panel->click();  // cancelled
    EXPECT_EQ(panel->Kolor(), 0x0A0B0C);
    page.Zapisz(projekt);
    EXPECT_EQ(projekt.Kolory.KoloryPlec_PrzodkowieOjca_M, 0x0A0B0C);
}

TEST_F(Pages, ColourGeneratorsFillThePanels)
{
    TStronaKolory page;
    page.Wczytaj(projekt);
    page.ZnajdzKontrolke(3, 101)->UstawKolor(0);
    page.ZnajdzKontrolke(3, 108)->UstawKolor(0xFFFFFF);
    page.Button1Click(1);
    EXPECT_EQ(page.ZnajdzKontrolke(3, 104)->Kolor(), 96 * 0x010101);
    page.ZnajdzKontrolke(2, 32)->UstawKolor(0x0000FF);
    page.ZnajdzKontrolke(2, 62)->UstawKolor(0xFF0000);
    page.Gradient16();
    for (int tag : {4, 8, 16})
        EXPECT_EQ(page.ZnajdzKontrolke(2, tag)->Kolor(), 0x0000FF) << tag;
    EXPECT_EQ(page.ZnajdzKontrolke(2, 6)->Kolor(), page.ZnajdzKontrolke(2, 48)->Kolor());
    page.Zapisz(projekt);
    EXPECT_EQ(projekt.Kolory.KoloryPokolenia_M[5], 96 * 0x010101);  // generation VI
    EXPECT_EQ(projekt.Kolory.KoloryTonacje[16], 0x0000FF);
}

TEST_F(Pages, FillKindAndBorderStyleShowTheirControls)
{
    TStronaKolory page;
    projekt.Kolory.KoloryTyp = 2;
    projekt.Kolory.KoloryRamkaBorderStyl = 0;
    page.Wczytaj(projekt);
    QTabWidget* schemes = page.AdvPageControlUstawieniaKolorow;
    EXPECT_EQ(schemes->currentIndex(), 1);
    for (int i = 0; i < schemes->count(); ++i)
        EXPECT_EQ(schemes->isTabVisible(i), i == 1) << i;
    EXPECT_FALSE(page.RamkaBorderColor->isVisibleTo(&page));
    page.RamkaBorderStyle->setCurrentIndex(2);
    EXPECT_TRUE(page.RamkaBorderColor->isVisibleTo(&page));
    page.AdvComboBoxTypWypelnieniaKolorem->setCurrentIndex(2);
    EXPECT_TRUE(schemes->isTabVisible(2));
    EXPECT_FALSE(schemes->isTabVisible(1));
    EXPECT_FALSE(schemes->isTabVisible(3));  // "Brak" never shows
}

TEST_F(Pages, MotifThumbnailsMarkByClickAndByRadio)
{
    TStronaTlo page;
    projekt.Tlo.TypZdjecia = 3;
    page.Wczytaj(projekt);
    TWyborObrazu* motif = page.Motyw;
    auto marked = [motif] {
        QList<int> tags;
        for (int tag = 101; tag <= 111; ++tag) {
            if (motif->Miniatura(tag) && motif->Miniatura(tag)->Oznaczona())
                tags << tag;
        }
        return tags;
    };
    EXPECT_EQ(marked(), QList<int>{103});
    EXPECT_NE(motif->Miniatura(111), nullptr);
    motif->ImageClick(110);
    EXPECT_TRUE(motif->Radio[1]->isChecked());
    EXPECT_EQ(marked(), QList<int>{110});
    page.Zapisz(projekt);
    EXPECT_EQ(projekt.Tlo.TypZdjecia, 10);
    motif->Radio[0]->click();
    EXPECT_TRUE(marked().isEmpty());
    motif->Radio[1]->click();
    EXPECT_EQ(marked(), QList<int>{110});
    motif->Radio[2]->click();
    EXPECT_EQ(marked(), QList<int>{109});
    page.Zapisz(projekt);
    EXPECT_EQ(projekt.Tlo.TypZdjecia, 0);
    motif->ImageClick(109);
    EXPECT_TRUE(motif->Radio[2]->isChecked());
}

TEST_F(Pages, CornerThumbnailsAndRadios)
{
    TStronaNarozniki page;
    projekt.Narozniki.TypNaroznika = -1;
    page.Wczytaj(projekt);
    TWyborObrazu* corner = page.Naroznik;
    EXPECT_TRUE(corner->Radio[0]->isChecked());
    for (int tag = 101; tag <= 109; ++tag)
        EXPECT_FALSE(corner->Miniatura(tag)->Oznaczona()) << tag;
    EXPECT_EQ(corner->Miniatura(110), nullptr);
    corner->ImageClick(105);
    page.Zapisz(projekt);
    EXPECT_EQ(projekt.Narozniki.TypNaroznika, 5);
    corner->Radio[0]->click();
    page.Zapisz(projekt);
    EXPECT_EQ(projekt.Narozniki.TypNaroznika, -1);
}

TEST_F(Pages, OwnPictureThatCannotBeReadChangesNothing)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("own.png"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(good));
    const QString bad = dir.filePath(QStringLiteral("broken.jpg"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    TStronaTlo background;
    TStronaNarozniki corners;
    for (TWyborObrazu* chooser : {background.Motyw, corners.Naroznik}) {
        dialogs.Messages.clear();
        dialogs.Files = {good, bad};
        chooser->WybierzWlasny();
        EXPECT_EQ(chooser->PlikWlasny(), good);
        chooser->WybierzWlasny();
        EXPECT_EQ(chooser->PlikWlasny(), good);
        EXPECT_EQ(dialogs.Messages, QStringList{QStringLiteral("Nie można wczytać pliku: ") + bad});
        chooser->UsunWlasny();
        EXPECT_TRUE(chooser->PlikWlasny().isEmpty());
    }
    // A project naming a broken own motif: the message, an empty thumbnail, the project's name kept.
    projekt.Tlo.TypZdjecia = 0;
    projekt.Tlo.ZdjecieUserFileName = bad;
    dialogs.Messages.clear();
    background.Wczytaj(projekt);
    EXPECT_EQ(dialogs.Messages, QStringList{QStringLiteral("Nie można wczytać pliku: ") + bad});
    TQ_TrivoletProjekt stored = projekt;
    background.Zapisz(stored);
    EXPECT_EQ(stored.Tlo.ZdjecieUserFileName, bad);
}

} // namespace
