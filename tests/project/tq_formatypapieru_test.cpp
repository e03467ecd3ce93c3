/*
 * Checks the paper format helpers. ParsujLiczbe must read a decimal number with either mark under
 * several locales, RozmiarFormatu must take width and height from a caption, and the count of
 * visible entries in kFormatyPapieru must be four. WithLocale sets the default locale for its
 * scope and restores the previous one.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "project/tq_formatypapieru.h"

namespace {

// Sets the user's locale for one test.
class WithLocale {
public:
    // m_old takes the default locale before it is replaced.
    explicit WithLocale(const QLocale& locale) : m_old(QLocale()) { QLocale::setDefault(locale); }
    ~WithLocale() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

struct ParseCase {
    const char* text;
    double expected;
};

// The fallback 20.0 passed to ParsujLiczbe is what every refused text gives: empty, blank,
// non-numeric, grouped like "1.000,5", or not finite.
const ParseCase kParseCases[] = {
    {"42.5", 42.5},  {"42,5", 42.5},   {" 118,9 ", 118.9}, {"7", 7.0},     {"", 20.0},
    {"   ", 20.0},   {"abc", 20.0},    {"-3,25", -3.25},   {"1.000,5", 20.0},
    // Not finite: refused like any other non-number.
    {"nan", 20.0},   {"NaN", 20.0},    {"inf", 20.0},      {"-inf", 20.0}, {"+Inf", 20.0}, {"1e999", 20.0},
};

TEST(ParsujLiczbe, ReadsEitherDecimalMarkInAnyLocale)
{
    for (const QLocale& locale : {QLocale(QLocale::Polish, QLocale::Poland), QLocale(QLocale::C),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        WithLocale user(locale);
        for (const ParseCase& c : kParseCases)
            EXPECT_DOUBLE_EQ(ParsujLiczbe(QString::fromLatin1(c.text), 20.0), c.expected)
                << locale.name().toStdString() << " '" << c.text << "'";
    }
}

TEST(RozmiarFormatu, ReadsWidthAndHeightFromEveryCaption)
{
    struct Case {
        const char* caption;
        double width, height;
    };
    const Case cases[] = {
        {"Format A0 - 118,9 x 84,1", 118.9, 84.1}, {"Format A2 - 59,4 x 42,0", 59.4, 42.0},
        {"Format A3 - 29,7 x 42,0", 29.7, 42.0},   {"Ramka B1 - 100 x 70", 100, 70},
        {"Ramka B2 - 50 x 70", 50, 70},            {"bez wymiarów", 20, 20},
    };
    for (const QLocale& locale : {QLocale(QLocale::Polish, QLocale::Poland), QLocale(QLocale::C)}) {
        WithLocale user(locale);
        for (const Case& c : cases) {
            double w = 0, h = 0;
            // A caption with no "W x H" part gives 20 for both sides.
            RozmiarFormatu(QString::fromUtf8(c.caption), w, h);
            EXPECT_DOUBLE_EQ(w, c.width) << c.caption;
            EXPECT_DOUBLE_EQ(h, c.height) << c.caption;
        }
    }
    int visible = 0;
    for (const TFormatPapieru& format : kFormatyPapieru) {
        // Separator entries captioned "-" are not counted.
        if (format.Visible && QString::fromUtf8(format.Caption) != QLatin1String("-"))
            ++visible;
    }
    EXPECT_EQ(visible, 4);  // A0 to A3 landscape
}

} // namespace
