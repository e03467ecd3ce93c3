/*
 * Helpers for print orders: a price list read from reply keys, the cost of a print of a given
 * length, the name and size text of a sheet, a random order password, the name of an encrypted PDF
 * copy, the form fields of the price and order posts, and the shop address taken from a reply
 * message. Each price is parsed by ParsujCene from one key, with a fallback when the key is
 * missing or its value is out of range.
 */
#include "services/zleceniewydruku.h"

#include "services/utilfunction.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Binds a reply key to a TCennikWydruku member through a member pointer, together with the value
// used instead and the accepted range.
struct PriceRule {
    const char* key;
    double TCennikWydruku::*price;
    int fallback, min, max;
};

// For example, a CenaZaMetr of "500" is over 300, so 125 is kept.
constexpr PriceRule kPriceRules[] = {
    {"Tuba", &TCennikWydruku::Tuba, 10, 10, 100},
    {"Wysylka", &TCennikWydruku::Wysylka, 20, 15, 100},
    {"CenaMinimalna", &TCennikWydruku::CenaMinimalna, 40, 30, 100},
    {"CenaZaMetr", &TCennikWydruku::CenaZaMetr, 125, 50, 300},
};

struct PaperSize {
    int widthMm, heightMm;
    const char* name;
};

// Sizes match only exactly and as written, width first: 1189 x 841 is A0, while 841 x 1189 has no
// name.
constexpr PaperSize kPaperSizes[] = {
    {1189, 841, "A0"},
    {841, 594, "A1"},
    {594, 420, "A2"},
    {420, 297, "A3"},
};

constexpr int kPasswordMinLength = 10;
constexpr int kPasswordMaxLength = 14;
constexpr char kPasswordAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr double kCmPerMetre = 0.01;
constexpr double kPlnPerTenth = 0.1;

// Millimetres of a length in centimetres, rounded half up as the sheet sizes are typed.
int WholeMm(double cm)
{
    // For example, 29.7 cm gives 297.5, truncated to 297.
    return int(cm * 10 + 0.5);
}

// The sign and digits at the start, clamped to int; 0 without digits.
int LeadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    qint64 value = 0;
    // One above INT_MAX, so that "-2147483648" reaches INT_MIN while longer numbers stop growing
    // and are clamped.
    constexpr qint64 kLimit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = std::min(kLimit, value * 10 + (text[i].unicode() - '0'));
    return int(std::clamp<qint64>(negative ? -value : value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

} // namespace

TCennikWydruku TCennikWydruku::FromKeys(const UTILStrStrList& keys)
{
    TCennikWydruku prices;
    for (const PriceRule& rule : kPriceRules)
        prices.*rule.price = ParsujCene(keys.ValueOf(QString::fromLatin1(rule.key)), rule.fallback, rule.min, rule.max);
    return prices;
}

QStringList TCennikWydruku::Keys()
{
    QStringList keys;
    for (const PriceRule& rule : kPriceRules)
        keys << QString::fromLatin1(rule.key);
    return keys;
}

double TCennikWydruku::KosztWydruku(int lengthCm) const
{
    // For example, 250 cm at a CenaZaMetr of 125 gives 2.5 · 125 · 0.1 = 31.25, which is below a
    // CenaMinimalna of 40, so 40 is returned.
    const double cost = lengthCm * kCmPerMetre * CenaZaMetr * kPlnPerTenth;
    return cost < CenaMinimalna ? CenaMinimalna : cost;
}

int ParsujCene(const QString& text, int fallback, int min, int max)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fallback;
    // Text without leading digits gives 0, and "12.5" gives 12. The value must still lie within
    // the bounds, except a bound equal to kNoPriceBound, which is not checked.
    const int value = LeadingInteger(trimmed);
    if ((min != kNoPriceBound && value < min) || (max != kNoPriceBound && value > max))
        return fallback;
    return value;
}

QString FormatujKwote(double amount, int decimals)
{
    return UTILFormatFloat(amount, decimals);
}

QString NazwaFormatu(int widthMm, int heightMm, bool parentheses)
{
    for (const PaperSize& size : kPaperSizes) {
        if (size.widthMm == widthMm && size.heightMm == heightMm) {
            const QString name = QString::fromLatin1(size.name);
            return parentheses ? QLatin1Char('(') + name + QLatin1Char(')') : name;
        }
    }
    return {};
}

QString RozmiarWydruku(double widthCm, double heightCm)
{
    // A size with no format name leaves the text ending in a space.
    return UTILFormatFloat(widthCm, 2) + QStringLiteral(" cm x ") + UTILFormatFloat(heightCm, 2) + QStringLiteral(" cm ")
           + NazwaFormatu(WholeMm(widthCm), WholeMm(heightCm), true);
}

QString HasloZlecenia(QRandomGenerator& random)
{
    // sizeof counts the terminating zero, so this is 62 letters and digits. bounded's upper limit
    // is exclusive, so lengths run from 10 to 14.
    constexpr int kAlphabetSize = int(sizeof(kPasswordAlphabet)) - 1;
    const int length = random.bounded(kPasswordMinLength, kPasswordMaxLength + 1);
    QString password;
    password.reserve(length);
    for (int i = 0; i < length; ++i)
        password += QLatin1Char(kPasswordAlphabet[random.bounded(kAlphabetSize)]);
    return password;
}

QString ZaszyfrowanaKopia(const QString& pdfFile, const QString& folder)
{
    const QString name = QFileInfo(pdfFile).fileName();
    // The ".pdf" suffix is removed in any letter case: "plan.PDF" becomes "plan_encrypt.pdf" in
    // folder.
    const QString stem = name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
    return QDir(folder).filePath(stem + QStringLiteral("_encrypt.pdf"));
}

UTILStrStrList PolaCennika(const QString& user)
{
    UTILStrStrList fields;
    fields.Add(QStringLiteral("action"), QStringLiteral("getprice"));
    fields.Add(QStringLiteral("user"), user);
    return fields;
}

UTILStrStrList PolaZlecenia(const QString& password, int lengthCm, const QString& user)
{
    UTILStrStrList fields;
    fields.Add(QStringLiteral("action"), QStringLiteral("addzlecenie"));
    fields.Add(QStringLiteral("password"), password);
    fields.Add(QStringLiteral("size"), QString::number(lengthCm));
    fields.Add(QStringLiteral("user"), user);
    return fields;
}

QUrl AdresSklepu(const QString& msg)
{
    const QUrl url(msg.trimmed(), QUrl::StrictMode);
    // Only an https address with a host and no user info passes; anything else gives an empty
    // QUrl.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    return url;
}
