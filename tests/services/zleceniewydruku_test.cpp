#include "services/zleceniewydruku.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The amounts are written as a Polish user sees them.
class PolishLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    }
    void TearDown() override { QLocale::setDefault(saved_); }
    QLocale saved_;
};

const QString kNbsp = QString(QChar(0x00A0));

TEST_F(PolishLocale, QuoteOfThePrintServiceTable)
{
    struct Case {
        const char* name;
        int lengthCm;
        QStringList reply; // Tuba, Wysylka, CenaMinimalna, CenaZaMetr as the server sent them
        QString print, total;
    };
    const Case kCases[] = {
        {"short print raised to the minimum", 50, {"", "", "", ""}, "40,00", "70,00"},
        {"long print at the metre price", 400, {"", "", "", ""}, "50,00", "80,00"},
        {"metre price above its bound", 400, {"", "", "", "500"}, "50,00", "80,00"},
        {"prices within their bounds", 400, {"15", "30", "35", "200"}, "80,00", "125,00"},
        {"minimum below its bound", 50, {"", "", "29", ""}, "40,00", "70,00"},
        {"shipping at its lowest", 1000, {"", "15", "", "300"}, "300,00", "325,00"},
        // Polish groups the thousands from five digits on.
        {"four digits", 4000, {"", "", "", "300"}, "1200,00", "1230,00"},
        {"thousands separated", 40000, {"", "", "", "300"}, "12" + kNbsp + "000,00", "12" + kNbsp + "030,00"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        UTILStrStrList keys;
        for (int i = 0; i < 4; ++i)
            keys.Add(TCennikWydruku::Keys()[i], c.reply[i]);
        const TCennikWydruku prices = TCennikWydruku::FromKeys(keys);
        EXPECT_EQ(FormatujKwote(prices.KosztWydruku(c.lengthCm), 2), c.print);
        EXPECT_EQ(FormatujKwote(prices.KosztCalosc(c.lengthCm), 2), c.total);
    }
    EXPECT_EQ(TCennikWydruku::Keys(), (QStringList{"Tuba", "Wysylka", "CenaMinimalna", "CenaZaMetr"}));
}

TEST(PrintOrder, ParsujCeneReadsTheLeadingNumberWithinBounds)
{
    struct Case {
        const char* text;
        int min, max, expected;
    };
    const Case kCases[] = {
        {"", 10, 100, 7},          {"   ", 10, 100, 7},        {"50", 10, 100, 50},
        {" 50 ", 10, 100, 50},     {"10", 10, 100, 10},        {"100", 10, 100, 100},
        {"9", 10, 100, 7},         {"101", 10, 100, 7},        {"42zł", 10, 100, 42},
        {"12.5", 10, 100, 12},     {"abc", 10, 100, 7},        {"abc", kNoPriceBound, kNoPriceBound, 0},
        {"-20", kNoPriceBound, 100, -20}, {"+30", 10, 100, 30}, {"-20", 10, kNoPriceBound, 7},
        {"99999999999999", 10, kNoPriceBound, 2147483647},     {"0x20", 0, 100, 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ParsujCene(QString::fromUtf8(c.text), 7, c.min, c.max), c.expected)
            << c.text << " " << c.min << ".." << c.max;
}

TEST(PrintOrder, NazwaFormatuKnowsTheLandscapeSizes)
{
    struct Case {
        int w, h;
        const char* plain;
        const char* inParentheses;
    };
    const Case kCases[] = {
        {1189, 841, "A0", "(A0)"}, {841, 594, "A1", "(A1)"}, {594, 420, "A2", "(A2)"}, {420, 297, "A3", "(A3)"},
        {594, 841, "", ""},        {297, 210, "", ""},       {842, 594, "", ""},       {0, 0, "", ""},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(NazwaFormatu(c.w, c.h, false), c.plain) << c.w << "x" << c.h;
        EXPECT_EQ(NazwaFormatu(c.w, c.h, true), c.inParentheses) << c.w << "x" << c.h;
    }
}

TEST_F(PolishLocale, SizeTextNamesTheSheetByItsRoundedMillimetres)
{
    EXPECT_EQ(RozmiarWydruku(84.1, 59.4), "84,10 cm x 59,40 cm (A1)");
    EXPECT_EQ(RozmiarWydruku(59.4, 84.1), "59,40 cm x 84,10 cm ");
    // 118.94 cm is 1189.4 mm, which rounds to A0's 1189.
    EXPECT_EQ(RozmiarWydruku(118.94, 84.1), "118,94 cm x 84,10 cm (A0)");
    EXPECT_EQ(RozmiarWydruku(70, 50), "70,00 cm x 50,00 cm ");
}

TEST(PrintOrder, PasswordsAreTenToFourteenLettersAndDigits)
{
    QRandomGenerator random(20261216);
    QSet<int> lengths;
    QSet<QChar> characters;
    QSet<QString> passwords;
    for (int i = 0; i < 2000; ++i) {
        const QString password = HasloZlecenia(random);
        ASSERT_GE(password.size(), 10);
        ASSERT_LE(password.size(), 14);
        lengths.insert(password.size());
        passwords.insert(password);
        for (QChar c : password) {
            const char16_t u = c.unicode();
            ASSERT_TRUE((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) << int(u);
            characters.insert(c);
        }
    }
    EXPECT_EQ(lengths.size(), 5) << "every length from 10 to 14 is drawn";
    EXPECT_EQ(characters.size(), 62) << "every letter and digit is drawn";
    EXPECT_EQ(passwords.size(), 2000);
}

TEST(PrintOrder, RequestFieldsStandInKeyOrder)
{
    const UTILStrStrList price = PolaCennika("u-1");
    ASSERT_EQ(price.Count(), 2);
    EXPECT_EQ(price.KeyAt(0), "action");
    EXPECT_EQ(price.ValueAt(0), "getprice");
    EXPECT_EQ(price.ValueOf("user"), "u-1");

    const UTILStrStrList order = PolaZlecenia("Secret12345", 118, "u-1");
    QStringList keys, values;
    for (int i = 0; i < order.Count(); ++i) {
        keys << order.KeyAt(i);
        values << order.ValueAt(i);
    }
    EXPECT_EQ(keys, (QStringList{"action", "password", "size", "user"}));
    EXPECT_EQ(values, (QStringList{"addzlecenie", "Secret12345", "118", "u-1"}));
}

TEST(PrintOrder, EncryptedCopyIsNamedAfterThePdfInTheFolderGiven)
{
    EXPECT_EQ(ZaszyfrowanaKopia("/e/Kowalski.pdf", "/t/z-1"), "/t/z-1/Kowalski_encrypt.pdf");
    EXPECT_EQ(ZaszyfrowanaKopia("/e/a.b.PDF", "/t"), "/t/a.b_encrypt.pdf");
    EXPECT_EQ(ZaszyfrowanaKopia("/e.pdf/plik", "/t"), "/t/plik_encrypt.pdf");
}

TEST(PrintOrder, OnlyHttpsAddressesAreShopPages)
{
    struct Case {
        const char* msg;
        const char* expected;
    };
    const Case kCases[] = {
        {"https://sklep.example/zamowienie/abc?id=1", "https://sklep.example/zamowienie/abc?id=1"},
        {" HTTPS://sklep.example/z ", "https://sklep.example/z"},
        {"http://sklep.example/z", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"https:///bez-hosta", ""},
        {"https://user:pass@sklep.example/", ""},
        {"Zamówienie przyjęte", ""},
        {"", ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(AdresSklepu(QString::fromUtf8(c.msg)).toString(), c.expected) << c.msg;
}

} // namespace
