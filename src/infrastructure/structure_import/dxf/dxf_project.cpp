/*
 * Formats a room as one line of text with its name, height and corner and device counts.
 */
#include "dxf_project.h"

namespace orbilume::infrastructure {

QString DxfRoom::toString() const
{
    return QStringLiteral("Room %1 >>> height: %2 / corners: %3 / devices: %4")
        .arg(name)
        .arg(height)
        .arg(corners.size())
        .arg(devices.size());
}

} // namespace orbilume::infrastructure
