#pragma once

#include <QString>

namespace orbilume::core {

/// A real number as the text forms show it: always with a fraction ("0.0",
/// "1.5"), unless written with an exponent.
inline QString realText(double value)
{
    QString text = QString::number(value);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

} // namespace orbilume::core
