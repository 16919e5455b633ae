#pragma once

#include <QColor>
#include <QString>

#include <array>

namespace orbilume::application {

/// The twelve colours of light groups.
class QvGroupColors
{
public:
    static const std::array<QRgb, 12> &palette();

    /// The palette colour of an id: its last "-" piece read as a hexadecimal
    /// number (0 when it is none), modulo 12.
    static QColor getColorById(const QString &id);

    /// A group's display colour: its stored colour when that is 0 or above,
    /// else the palette colour of its id.
    static QColor paletteColor(qint64 storedColor, const QString &id);
};

} // namespace orbilume::application
