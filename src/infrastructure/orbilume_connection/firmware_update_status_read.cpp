/*
 * Asks the system API for the update state, translates it into the domain's enum and logs it under
 * one section. A failed read is logged too and yields `error`, so the caller gets a result of the
 * same shape either way.
 */
#include "firmware_update_status_read.h"

#include "core/lifetime.h"
#include "core/qv_logger.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString kSection = u"firmware update"_s;

// The switch has no default; `error` and any value outside the enum both end at the last return.
domain::FirmwareUpdateStateEnum toDomain(dto::FirmwareUpdateStateEnum state)
{
    using domain::FirmwareUpdateStateEnum;
    switch (state) {
    case dto::FirmwareUpdateStateEnum::idle: return FirmwareUpdateStateEnum::idle;
    case dto::FirmwareUpdateStateEnum::uploading: return FirmwareUpdateStateEnum::uploading;
    case dto::FirmwareUpdateStateEnum::flashing: return FirmwareUpdateStateEnum::flashing;
    case dto::FirmwareUpdateStateEnum::readyForReboot:
        return FirmwareUpdateStateEnum::readyForReboot;
    case dto::FirmwareUpdateStateEnum::started: return FirmwareUpdateStateEnum::started;
    case dto::FirmwareUpdateStateEnum::rebootForMemory:
        return FirmwareUpdateStateEnum::rebootForMemory;
    case dto::FirmwareUpdateStateEnum::error: break;
    }
    return FirmwareUpdateStateEnum::error;
}

} // namespace

QCoro::Task<domain::FirmwareUpdateInformation>
readFirmwareUpdateInformation(std::shared_ptr<ISystemRestApi> systemApi, bool increasedTimeout,
                              double servedKb)
{
    // This value remains when the request or the translation throws.
    auto state = domain::FirmwareUpdateStateEnum::error;
    try {
        auto reading = systemApi->getOtaUpdate(increasedTimeout);
        const dto::OtaUpdate update = co_await reading;
        state = toDomain(update.getLastUpdateMessage());
        // Flashing is logged as a warning although it is not a failure.
        const bool alarming = state == domain::FirmwareUpdateStateEnum::flashing
                              || state == domain::FirmwareUpdateStateEnum::error;
        core::QvLogger::instance().logData(
            u"Firmware update state: "_s + domain::toString(state),
            alarming ? core::LogLevel::warning : core::LogLevel::info, kSection);
    } catch (const core::ObjectReleasedError &) {
        // Passed on so that a released object ends the caller's work too; the handler below would
        // turn it into an ordinary `error` state.
        throw;
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(QString::fromUtf8(error.what()),
                                           core::LogLevel::exception, kSection);
    }
    // `servedKb` is handed back unchanged, also after a failed read.
    co_return domain::FirmwareUpdateInformation{state, servedKb};
}

} // namespace orbilume::infrastructure
