#pragma once

#include "domain/documents/acceptance_protocol_data.h"

#include <optional>

namespace orbilume::infrastructure {

/// The texts under a device on the floor plans. On premium gateways the
/// interface id ("<a>_<b>_<eight characters><coupler>_..._<two><line>")
/// gives the coupler as "xx:rest" and the line without its first two
/// characters, and the DALI short address has two digits; elsewhere only
/// the address is shown. Ids of other shapes give what is there: a missing
/// piece gives an empty text, never a failure.
domain::AcceptanceProtocolDeviceData protocolDeviceLabels(const QString &interfaceId,
                                                          const std::optional<QString> &daliAddress,
                                                          bool premium);

} // namespace orbilume::infrastructure
