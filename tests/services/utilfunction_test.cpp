#include "services/utilfunction.h"
#include "services/utilstrstrlist.h"
#include "services/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLocale>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

TEST(UTILFormatFloat, RoundsHalfAwayFromZeroInTheUsersLocale)
{
    LocaleGuard polish(QLocale(QLocale::Polish, QLocale::Poland));
    const QString group = QLocale().groupSeparator();
    struct Case {
        double x;
        int digits;
        QString expected;
    };
    const Case kCases[] = {
        {1.5, 0, "2"},
        {-1.5, 0, "-2"},
        {0.4, 0, "0"},
        {12345.5, 0, "12" + group + "346"},
        {1234.5, 0, "1235"}, // Polish groups from five digits on
        {84.1, 2, "84,10"},
        {59.4, 2, "59,40"},
        {1.005, 1, "1,0"},
        {-0.125, 2, "-0,13"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(UTILFormatFloat(c.x, c.digits), c.expected) << c.x << " with " << c.digits;
}

TEST(UTILFormatFloat, UsesThePointWhereTheLocaleDoes)
{
    LocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(UTILFormatFloat(1234.567, 2), "1,234.57");
    EXPECT_EQ(UTILFormatFloat(1234.5, 0), "1,235");
}

TEST(UTILJoinText, JoinsOnlyNonBlankValues)
{
    struct Case {
        QString text, separator, prefix, value, expected;
    };
    const Case kCases[] = {
        {"", " | ", "Numer:", "5", "Numer:5"},
        {"Pokolenie:3", " | ", "Numer:", "5", "Pokolenie:3 | Numer:5"},
        {"Pokolenie:3", " | ", "Numer:", "   ", "Pokolenie:3"},
        {"", " | ", " Numer: ", " 5 ", "Numer:  5"},
        {"a", "-", "", " b ", "a- b "},
        {"", "-", "", "", ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(UTILJoinText(c.text, c.separator, c.prefix, c.value), c.expected)
            << c.text.toStdString() << "|" << c.value.toStdString();
}

TEST(OpisBleduPliku, SaysWhyInPolish)
{
    struct Case {
        int errnum;
        const char* expected;
    };
    const Case kCases[] = {
        {EPERM, "System nie pozwala zapisać pliku w tym miejscu."},
        {EACCES, "Brak uprawnień do zapisu pliku w tym miejscu."},
        {ENOSPC, "Brak miejsca na dysku."},
        {EROFS, "Dysk jest tylko do odczytu."},
        {ENODEV, "W tym miejscu jest urządzenie, potok lub gniazdo, a nie zwykły plik."},
        {0, "Nieznany błąd zapisu."},
        {9999, "Błąd systemu plików nr 9999."},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(OpisBleduPliku(c.errnum), QString::fromUtf8(c.expected)) << c.errnum;
}

TEST(UTILStrStrList, KeepsTheFirstValueOfAKey)
{
    UTILStrStrList list;
    list.Add("Tuba", "");
    list.Add("Tuba", "10");
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ValueOf("Tuba"), "");
    list.SetValueAt(0, "12");
    EXPECT_EQ(list.ValueOf("Tuba"), "12");
    EXPECT_TRUE(list.Contains("Tuba"));
    EXPECT_FALSE(list.Contains("tuba"));
    EXPECT_EQ(list.ValueOf("missing"), "");
}

TEST(UTILStrStrList, OrdersKeysByCodeUnitsAndGuardsIndexes)
{
    UTILStrStrList list;
    for (const char* key : {"a", "B", "user", "action", "Z", "ą"})
        list.Add(QString::fromUtf8(key), QString::fromUtf8(key).toUpper());
    QStringList keys;
    for (int i = 0; i < list.Count(); ++i)
        keys << list.KeyAt(i);
    EXPECT_EQ(keys, (QStringList{"B", "Z", "a", "action", "user", QString::fromUtf8("ą")}));
    EXPECT_EQ(list.ValueAt(1), "Z");
    for (int index : {-1, list.Count(), 1000}) {
        EXPECT_EQ(list.KeyAt(index), "");
        EXPECT_EQ(list.ValueAt(index), "");
        list.SetValueAt(index, "x");
    }
    EXPECT_EQ(list.Count(), 6);
}

TEST(TWaitCursor, ShowsTheBusyCursorForItsScopeAndRestoresTheOldOne)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        TWaitCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            TWaitCursor inner;
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
