#pragma once

#include "domain/orbilume_system/firmware_version.h"

#include <QString>

namespace orbilume::infrastructure {

namespace dto {
class SystemInformation;
}

/// Reads firmware versions out of texts: file names and paths of local
/// firmware, the portal's version texts, and the gateway's system information.
class FirmwareVersionParser
{
public:
    /// The first "major.minor.patch[-rcN[_build]]" in `text`, of `edition`;
    /// the invalid version when there is none.
    static domain::FirmwareVersion fromFirmwareStrings(domain::FirmwareEdition edition,
                                                       const QString &text);
    /// The firmware the gateway runs: premium hardware has no base-board
    /// revision; the version is that of the operating system.
    static domain::FirmwareVersion fromSystemInformation(const dto::SystemInformation &information);
};

} // namespace orbilume::infrastructure
