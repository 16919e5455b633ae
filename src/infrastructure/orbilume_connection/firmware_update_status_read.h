#pragma once

#include "domain/orbilume_system/firmware.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::infrastructure {

/// Reads the gateway's firmware-update state once from its OTA resource.
/// Never fails: a time-out, a refused request or an unreadable answer gives
/// the state `error`, logged. `servedKb` is the progress of the upload the
/// caller is serving (0 while none runs). With `increasedTimeout` each try
/// waits 8 s instead of 3 s.
QCoro::Task<domain::FirmwareUpdateInformation>
readFirmwareUpdateInformation(std::shared_ptr<ISystemRestApi> systemApi, bool increasedTimeout,
                              double servedKb);

} // namespace orbilume::infrastructure
