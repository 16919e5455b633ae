/*
 * Picks a group's colour, either the stored one or a palette entry computed from the id.
 */
#include "application/utils/qv_group_colors.h"

#include <QStringList>

namespace orbilume::application {

const std::array<QRgb, 12> &QvGroupColors::palette()
{
    static const std::array<QRgb, 12> colors = {
        0xFFFD3B31, 0xFFFF9501, 0xFFFFCC01, 0xFF19C758, 0xFF52AAF2, 0xFF007AFF,
        0xFF5855D6, 0xFFEB4297, 0xFFBF77DA, 0xFF9D8563, 0xFF333333, 0xFFD8A69F,
    };
    return colors;
}

QColor QvGroupColors::getColorById(const QString &id)
{
    // An id without a dash yields itself as the only piece, so there is always a last one.
    const QString last = id.split(QLatin1Char('-')).constLast();
    bool ok = false;
    // Ids end in up to 16 hexadecimal digits; only the value modulo 12 matters.
    quint64 value = 0;
    const QString digits = last.trimmed();
    ok = !digits.isEmpty();
    for (const QChar c : digits) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0) {
            ok = false;
            break;
        }
        // Reducing at each digit gives the same remainder as the whole number and cannot overflow.
        // For "1f": 1, then 1 * 16 + 15 = 31, which leaves 7.
        value = (value * 16 + static_cast<quint64>(digit)) % 12;
    }
    return QColor::fromRgba(palette()[ok ? value : 0]);
}

QColor QvGroupColors::paletteColor(qint64 storedColor, const QString &id)
{
    if (storedColor >= 0) {
        return QColor::fromRgba(static_cast<QRgb>(storedColor));
    }
    return getColorById(id);
}

} // namespace orbilume::application
