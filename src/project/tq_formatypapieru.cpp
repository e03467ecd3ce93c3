#include "project/tq_formatypapieru.h"

#include <QLocale>
#include <cmath>

namespace {

constexpr double kDefaultFrameCm = 20.0;
constexpr int kMaxHeightChars = 100;

bool ToDouble(const QString& text, double& value)
{
    // Thousands separators are no part of a length; with them "42,5" would read as 425 in English.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(text, &ok);
    // QLocale reads "nan" and "inf" too: no length or angle, and they would not survive the project file.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace

double ParsujLiczbe(const QString& text, double def)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return def;
    double value = def;
    if (ToDouble(trimmed, value))
        return value;
    QString withComma = trimmed;
    withComma.replace(QLatin1Char('.'), QLatin1Char(','));
    if (ToDouble(withComma, value))
        return value;
    QString withPoint = trimmed;
    withPoint.replace(QLatin1Char(','), QLatin1Char('.'));
    if (ToDouble(withPoint, value))
        return value;
    return def;
}

void RozmiarFormatu(const QString& caption, double& width, double& height)
{
    const int dash = caption.indexOf(QLatin1Char('-'));
    const int cross = caption.indexOf(QLatin1Char('x'), dash + 1);
    QString widthText, heightText;
    if (dash >= 0 && cross > dash) {
        widthText = caption.mid(dash + 1, cross - dash - 1);
        heightText = caption.mid(cross + 1, kMaxHeightChars);
    }
    width = ParsujLiczbe(widthText, kDefaultFrameCm);
    height = ParsujLiczbe(heightText, kDefaultFrameCm);
}
