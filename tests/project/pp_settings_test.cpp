/*
 * Checks PP_Settings, a store of "Section_Key=value" text lines kept in its public Lines list.
 * Typed Get calls read the first matching line, and Sync calls either read into a variable or
 * append a new line. SaveToFile and LoadFromFile move the lines to and from a UTF-16 file. Tests
 * fill Lines directly through StoreOf or write through Sync, then check what is read back, the
 * exact text written or the bytes on disk. Locale changes are undone by LocaleGuard, and the file
 * tests work inside a QTemporaryDir.
 */
#include "project/pp_settings.h"
#include "services/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace {

// Fills Lines directly, so reads can be tested on text that the Sync writers would never produce.
PP_Settings StoreOf(const QStringList& lines)
{
    PP_Settings s;
    s.Lines = lines;
    return s;
}

// Restores the default locale when a test that changed it ends.
struct LocaleGuard
{
    // Default-constructed, so it holds the default locale in force when the guard is created,
    // before the test changes it.
    QLocale saved;
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

// A missing or unreadable file gives an empty array, so it shows up as a mismatch with the
// expected bytes.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Both lines match either spelling of section and key, and the first one wins, so every lookup
// gives 1.
TEST(PP_Settings, ReadsFirstMatchIgnoringCase)
{
    const PP_Settings s = StoreOf({"A_X=1", "a_x=2"});
    EXPECT_EQ(s.GetInt("A", "X", 0), 1);
    EXPECT_EQ(s.GetInt("a", "x", 0), 1);
    EXPECT_TRUE(s.KeyExists("A", "x"));
    EXPECT_FALSE(s.KeyExists("A", "Y"));
}

// The value is everything after the first '=', so "S_Key=a=b==c" gives "a=b==c". A line with no
// '=' defines no key, so looking it up by its whole text gives the default.
TEST(PP_Settings, ValueHoldingEqualsIsReadWhole)
{
    const PP_Settings s = StoreOf({"S_Key=a=b==c", "no equals sign here", "S_Empty="});
    EXPECT_EQ(s.GetString("S", "Key", "d"), "a=b==c");
    EXPECT_EQ(s.GetString("S", "Empty", "d"), "");
    EXPECT_EQ(s.GetString("no equals sign here", "", "d"), "d");
}

TEST(PP_Settings, KeyIsTrimmed)
{
    const PP_Settings s = StoreOf({"TQ_Narozniki_Width=3"});
    EXPECT_EQ(s.GetInt("TQ_Narozniki", "  Width  ", 0), 3);
}

// Only the exact text "1" reads as true. "true", "yes", an empty value and "0" read as false even
// with a true default, which applies only to an absent key.
TEST(PP_Settings, BoolIsTrueOnlyForOne)
{
    const PP_Settings s = StoreOf({"S_A=1", "S_B=true", "S_C=yes", "S_D=", "S_E=0"});
    EXPECT_TRUE(s.GetBool("S", "A", false));
    for (const char* key : {"B", "C", "D", "E"})
        EXPECT_FALSE(s.GetBool("S", key, true)) << key;
    EXPECT_TRUE(s.GetBool("S", "Missing", true));
}

// Non-numeric text, or a double too large to hold ("1E999"), gives the default; a minus sign and
// spaces around the digits are accepted.
TEST(PP_Settings, MalformedNumbersGiveDefault)
{
    const PP_Settings s = StoreOf({"S_I=abc", "S_D=abc", "S_Big=1E999", "S_Neg=-17", "S_Pad= 12 "});
    EXPECT_EQ(s.GetInt("S", "I", 5), 5);
    EXPECT_EQ(s.GetDouble("S", "D", 2.5), 2.5);
    EXPECT_EQ(s.GetDouble("S", "Big", 2.5), 2.5);
    EXPECT_EQ(s.GetInt("S", "Neg", 0), -17);
    EXPECT_EQ(s.GetInt("S", "Pad", 0), 12);
}

// While a section is open, only lines starting with its prefix are searched, so a key from another
// section is not found.
TEST(PP_Settings, SectionLimitsLookups)
{
    PP_Settings s = StoreOf({"TQ_Tlo_GradientType=3", "TQ_Kolory_KoloryTyp=2"});
    s.BeginSection("TQ_Kolory");
    EXPECT_EQ(s.GetInt("TQ_Kolory", "KoloryTyp", 0), 2);
    EXPECT_FALSE(s.KeyExists("TQ_Tlo", "GradientType"));
    s.EndSection();
    EXPECT_EQ(s.GetInt("TQ_Tlo", "GradientType", 0), 3);

    // The prefix is compared exactly; a prefix matching nothing falls back to all lines.
    s.BeginSection("tq_kolory");
    EXPECT_EQ(s.GetInt("TQ_Tlo", "GradientType", 0), 3);
    s.EndSection();
}

// Writing (first argument false) appends a line even when the key exists; a read then finds the
// first line, so 1 hides the later 2.
TEST(PP_Settings, SavingAppendsNeverReplaces)
{
    PP_Settings s;
    int a = 1, b = 2;
    s.SyncInt(false, "S", "N", 0, a);
    s.SyncInt(false, "S", "N", 0, b);
    EXPECT_EQ(s.Lines, QStringList({"S_N=1", "S_N=2"}));
    int read = 0;
    s.SyncInt(true, "S", "N", 0, read);
    EXPECT_EQ(read, 1);
}

// Colours are written as decimal numbers and bools as 1 or 0. Strings are written as given,
// including spaces around '='.
TEST(PP_Settings, WritesTypedValues)
{
    PP_Settings s;
    int i = -42;
    TColor c = 16777215;
    bool t = true, f = false;
    QString text = "Ala = kot";
    s.SyncInt(false, "S", "I", 0, i);
    s.SyncColor(false, "S", "C", 0, c);
    s.SyncBool(false, "S", "T", false, t);
    s.SyncBool(false, "S", "F", false, f);
    s.SyncString(false, "S", "X", "", text);
    EXPECT_EQ(s.Lines, QStringList({"S_I=-42", "S_C=16777215", "S_T=1", "S_F=0", "S_X=Ala = kot"}));
}

// The decimal mark is '#' in both locales. Integral values carry no fraction, very small or large
// values use E notation, and no digit grouping is added.
TEST(PP_Settings, DoublesAreWrittenWithHash)
{
    struct Case
    {
        double value;
        const char* text;
    };
    const Case cases[] = {{58.4, "58#4"}, {2.0, "2"}, {0.1, "0#1"}, {-3.25, "-3#25"},
                          {0.00001, "1E-5"}, {1e15, "1E15"}, {1234567.5, "1234567#5"}};
    LocaleGuard guard;
    for (QLocale locale : {QLocale(QLocale::Polish, QLocale::Poland), QLocale::c()}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases)
            EXPECT_EQ(PP_Settings::FormatDouble(c.value), c.text) << c.value;
    }
}

TEST(PP_Settings, DoublesSurviveAChangeOfLocale)
{
    const double values[] = {58.4, 2.0, 0.1, -3.25, 0.00001, 1e15, 1234567.5, 123456.789012345};
    const QLocale comma(QLocale::Polish, QLocale::Poland);
    const QLocale point = QLocale::c();
    LocaleGuard guard;
    // Each pass writes under one locale and reads under the other, first comma to point, then
    // point to comma.
    for (auto [writeIn, readIn] : {std::pair{comma, point}, std::pair{point, comma}}) {
        QLocale::setDefault(writeIn);
        PP_Settings s;
        for (double v : values)
            s.SyncDouble(false, "S", QString::number(s.Lines.size()), 0.0, v);
        QLocale::setDefault(readIn);
        for (int i = 0; i < int(std::size(values)); ++i) {
            double read = -1;
            s.SyncDouble(true, "S", QString::number(i), -1.0, read);
            EXPECT_DOUBLE_EQ(read, values[i]) << writeIn.name().toStdString() << " " << values[i];
        }
    }
    QLocale::setDefault(comma);
    EXPECT_EQ(StoreOf({"S_X=58#4"}).GetDouble("S", "X", 0), 58.4);
}

// The file is UTF-16 with the FF FE mark and CR LF endings. "A_B=ż" plus CR LF is 7 units, or 14
// bytes, so the mark and two lines make 2 + 14 + 14 bytes.
TEST(PP_Settings, FileIsUtf16WithBomAndCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.tqp");
    const PP_Settings s = StoreOf({"A_B=ż", "C_D=1"});
    ASSERT_TRUE(s.SaveToFile(path));
    const QByteArray expected("\xFF\xFE" "A\0_\0B\0=\0\x7C\x01\r\0\n\0" "C\0_\0D\0=\0" "1\0\r\0\n\0", 2 + 14 + 14);
    EXPECT_EQ(ReadBytes(path), expected);

    PP_Settings back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.Lines, s.Lines);
}

// CR LF, LF and a lone CR each end a line, and a last line with no ending is kept.
TEST(PP_Settings, LoadSplitsAtAnyLineEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mixed.tqp");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString text = "A=1\r\nB=2\nC=3\rD=4";
    // The mark and raw UTF-16 units are written by hand, so the input does not depend on the
    // writer under test.
    f.write("\xFF\xFE", 2);
    f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    f.close();

    PP_Settings s;
    ASSERT_TRUE(s.LoadFromFile(path));
    EXPECT_EQ(s.Lines, QStringList({"A=1", "B=2", "C=3", "D=4"}));
}

// A value with a line break would end its line and start another, which could set any key.
TEST(PP_Settings, LineBreaksInValuesAreWrittenAsBlanks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("breaks.tqp");
    PP_Settings s;
    // Each CR and each LF becomes one space, so "\r\n" becomes two, and the value reads back as
    // "Józef TQ_X_Y=1  Z ".
    QString value = "Józef\nTQ_X_Y=1\r\nZ\r";
    s.SyncString(false, "S", "Imie", QString(), value);
    // Lines put into Lines without Sync are cleaned the same way when saved.
    s.Lines.append("S_Wprost=a\nTQ_X_Y=2"); // a line added directly
    ASSERT_TRUE(s.SaveToFile(path));

    PP_Settings back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.Lines, QStringList({"S_Imie=Józef TQ_X_Y=1  Z ", "S_Wprost=a TQ_X_Y=2"}));
    EXPECT_FALSE(back.KeyExists("TQ_X", "Y"));
    // Tabs and other characters are values' own.
    QString tab = "a\tb";
    PP_Settings t;
    t.SyncString(false, "S", "T", QString(), tab);
    EXPECT_EQ(t.Lines, QStringList({"S_T=a\tb"}));
}

// The reader refuses a file holding half a letter: the writer puts U+FFFD in its place and keeps whole pairs.
TEST(PP_Settings, HalfLettersAreWrittenAsReplacements)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("halves.tqp");
    const QString smile = QString::fromUtf16(u"\U0001F600");
    const QString bad = QString(QChar::ReplacementCharacter);
    // Copies the raw units into a QString, so lone halves reach the store as they are.
    const auto units = [](QStringView v) { return v.toString(); };
    struct Case {
        const char* name;
        QString value;
        QString read;
    };
    const Case cases[] = {
        {"a whole pair", "a" + smile + "b", "a" + smile + "b"},
        {"a high half at the end", units(u"Tytu\xD83D"), "Tytu" + bad},
        {"a low half at the start", units(u"\xDE00" u"abc"), bad + "abc"},
        {"halves in the wrong order", units(u"a\xDE00\xD83D" u"b"), "a" + bad + bad + "b"},
        {"a pair around a line break", units(u"a\xD83D\n\xDE00"), "a" + bad + " " + bad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StoreOf({"S_T=" + c.value}).SaveToFile(path));
        PP_Settings back;
        bool utf16Text = false;
        ASSERT_TRUE(back.LoadFromFile(path, &utf16Text));
        EXPECT_TRUE(utf16Text);
        EXPECT_EQ(back.Lines, QStringList({"S_T=" + c.read}));
    }
}

// A failed load leaves Lines as they were. After Clear, a failed load leaves the store empty, so
// lookups give their defaults.
TEST(PP_Settings, MissingFileChangesNothing)
{
    PP_Settings s = StoreOf({"S_A=1"});
    EXPECT_FALSE(s.LoadFromFile("/nonexistent/folder/x.tqp"));
    EXPECT_EQ(s.Lines, QStringList({"S_A=1"}));
    s.Clear();
    s.LoadFromFile("/nonexistent/folder/x.tqp");
    EXPECT_EQ(s.GetInt("S", "A", 7), 7);
}

TEST(PP_Settings, SaveIntoMissingFolderFails)
{
    QString error;
    EXPECT_FALSE(StoreOf({"S_A=1"}).SaveToFile("/nonexistent/folder/x.tqp", &error));
    EXPECT_FALSE(error.isEmpty());
}

// A write that runs out of room (here: the file size limit) must leave the old file as it was.
TEST(PP_Settings, SaveKeepsOldFileWhenWriteFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.tqp");
    const PP_Settings old = StoreOf({"S_Old=1"});
    ASSERT_TRUE(old.SaveToFile(path));
    const QByteArray oldBytes = ReadBytes(path);

    PP_Settings big;
    // 2000 lines of about 50 characters take over 200,000 bytes in UTF-16, far past the 4096-byte
    // limit set below.
    for (int i = 0; i < 2000; ++i)
        big.Lines.append(QString("S_Line%1=%2").arg(i).arg(QString(40, u'x')));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the file size limit raises SIGXFSZ, whose default action ends the process; ignoring
    // the signal turns the overflow into a failed write.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = big.SaveToFile(path, &error);
    // The limit and the handler are restored before any check, so a failing expectation cannot
    // leave them in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadBytes(path), oldBytes);
    // No partly written copy is left beside the original.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"keep.tqp"}));
}

// The writer never writes what its reader refuses: a file at the size the reader takes is written and reads back,
// one character more is refused with the reason, and the old file stays as it was.
TEST(PP_Settings, SaveWritesNothingItsReaderWouldRefuse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bound.tqp");
    ASSERT_TRUE(StoreOf({"S_Old=1"}).SaveToFile(path));
    const QByteArray oldBytes = ReadBytes(path);
    // Copies of one long line share it: the store stays small whatever its file would take.
    const QString line = QStringLiteral("S_L=") + QString(2'000'000, u'x');
    constexpr int kLines = 16;
    constexpr qint64 kBom = 2, kLineEnd = 4;
    // Sixteen lines of 2,000,004 characters at 2 bytes each, plus 4 bytes of CR LF, after the
    // 2-byte mark: 2 + 16 × 4,000,012 = 64,000,194 bytes.
    const qint64 filled = kBom + kLines * (2 * qint64(line.size()) + kLineEnd);
    // The room left after the final CR LF must be even, so a whole number of characters fills the
    // file exactly to kProjectFileMaxBytes.
    ASSERT_EQ((kProjectFileMaxBytes - filled - kLineEnd) % 2, 0);
    const qsizetype atBound = qsizetype((kProjectFileMaxBytes - filled - kLineEnd) / 2);
    struct Case {
        const char* name;
        qsizetype lastLineChars;
        bool written;
    };
    const Case cases[] = {
        {"one character over", atBound + 1, false},
        {"at the bound", atBound, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PP_Settings store;
        for (int i = 0; i < kLines; ++i)
            store.Lines.append(line);
        store.Lines.append(QString(c.lastLineChars, u'y'));
        QString error;
        EXPECT_EQ(store.SaveToFile(path, &error), c.written) << error.toStdString();
        if (!c.written) {
            EXPECT_EQ(error, QStringLiteral("Plik miałby 65 MB, a program otwiera pliki projektów i szablonów do 64 MB."));
            EXPECT_TRUE(ReadBytes(path) == oldBytes);
            // Hidden files are listed too, so a leftover temporary file would show.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"bound.tqp"}));
            continue;
        }
        EXPECT_EQ(QFileInfo(path).size(), kProjectFileMaxBytes);
        store.Lines.clear();
        PP_Settings back;
        ASSERT_TRUE(back.LoadFromFile(path)) << back.BladOdczytu;
        EXPECT_EQ(back.Lines.size(), kLines + 1);
    }
}
