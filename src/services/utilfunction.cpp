#include "services/utilfunction.h"

#include <QLocale>
#include <cmath>

QString UTILFormatFloat(double x, int digits)
{
    const double scale = std::pow(10.0, digits);
    const double shifted = x * scale + (x >= 0 ? 0.5 : -0.5);
    const double rounded = std::trunc(shifted) / scale;
    return QLocale().toString(rounded, 'f', digits);
}

QString UTILJoinText(const QString& text, const QString& separator, const QString& prefix, const QString& value)
{
    if (value.trimmed().isEmpty())
        return text;
    if (!text.isEmpty())
        return text + separator + prefix + value;
    return (prefix + value).trimmed();
}
