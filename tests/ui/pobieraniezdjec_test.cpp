#include "ui/pobieraniezdjec.h"

#include <gtest/gtest.h>

#include "genealogy/yk_baza.h"
#include "ui/programstart.h"
#include "ui_test_support.h"

TEST(PhotoDownloadQuestion, AddressWrapsAtItsSlashesButKeepsTheScheme)
{
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        {"http://host/b/c.jpg", "http://host / b / c.jpg"},
        {"https://host.example/zdjecia/2024/a.png", "https://host.example / zdjecia / 2024 / a.png"},
        {"ftp://host//x.jpg", "ftp://host//x.jpg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TekstPobieraniaZdjecia(QString::fromUtf8(c.address)),
                  QStringLiteral("Czy chcesz pobrać zdjęcie z internetu?\n\n") + QString::fromUtf8(c.shown))
            << c.address;
    }
}

TEST(PhotoDownloadQuestion, TheProgramsDatabaseAsksThroughTheDialogsWithFourButtons)
{
    TTestDialogs dialogs;
    SetUiDialogs(&dialogs);
    CreateProgramObjects();
    ASSERT_NE(gBazaYK->Pytania, nullptr);
    dialogs.Buttons = {0, 1, 2, 3, -1};
    const int expected[] = {kOdpTak, kOdpTakNaWszystkie, kOdpNie, kOdpNieNaWszystkie, -1};
    for (int answer : expected)
        EXPECT_EQ(gBazaYK->Pytania->AskDownloadZdjecie(QStringLiteral("http://host/a.jpg")), answer);
    ASSERT_EQ(dialogs.ButtonLists.size(), 5);
    EXPECT_EQ(dialogs.ButtonLists.front(), (QStringList{QStringLiteral("Tak"), QStringLiteral("Tak na wszystkie"),
                                                        QStringLiteral("Nie"), QStringLiteral("Nie na wszystkie")}));
    EXPECT_TRUE(dialogs.ButtonQuestions.front().startsWith(QStringLiteral("Pobieranie zdjęć z internetu|")));
    DestroyProgramObjects();
    SetUiDialogs(nullptr);
}
