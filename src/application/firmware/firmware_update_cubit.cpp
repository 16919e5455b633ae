/*
 * Starts a gateway update and turns the information the service publishes about it into states.
 * `startUpdate` only launches the work; further progress arrives through the subscription made in
 * the constructor, with a detached coroutine for each piece of information. When the gateway
 * starts flashing or the file server fails, the PC side is finished first and the matching state
 * is shown afterwards.
 */
#include "firmware_update_cubit.h"

#include "core/detach.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::application {

using Kind = FirmwareUpdateState::Kind;
using domain::FirmwareUpdateStateEnum;

namespace {

FirmwareUpdateState failure()
{
    // The cause of a caught exception is not kept: failures built here carry `technicalError`.
    FirmwareUpdateState state = FirmwareUpdateState::of(Kind::failure);
    state.error = domain::DomainError::technicalError;
    return state;
}

QString versionText(const std::optional<domain::FirmwareVersion> &version)
{
    return version ? version->toString() : QString();
}

} // namespace

QString FirmwareUpdateState::toString() const
{
    switch (kind) {
    case Kind::initial: return u"FirmwareUpdateState.initial()"_s;
    case Kind::askUserForUpdate:
        return u"FirmwareUpdateState.askUserForUpdate(mandatory: %1, currentVersion: %2, "
               u"updateVersion: %3)"_s.arg(mandatory ? u"true"_s : u"false"_s,
                                           versionText(currentVersion), versionText(updateVersion));
    case Kind::started: return u"FirmwareUpdateState.started()"_s;
    case Kind::processing: return u"FirmwareUpdateState.processing(progress: %1)"_s.arg(progress);
    case Kind::completed: return u"FirmwareUpdateState.completed()"_s;
    case Kind::rebootForMemory: return u"FirmwareUpdateState.rebootForMemory()"_s;
    case Kind::rebootReady: return u"FirmwareUpdateState.rebootReady()"_s;
    case Kind::failure:
        return u"FirmwareUpdateState.failure(error: %1)"_s.arg(error ? domain::toString(*error)
                                                                     : QString());
    case Kind::fileServerFailure: return u"FirmwareUpdateState.fileServerFailure()"_s;
    }
    return {};
}

FirmwareUpdateCubit::FirmwareUpdateCubit(
    std::shared_ptr<domain::OrbilumeFirmwareUpdateService> service)
    : StateHolder(FirmwareUpdateState::of(Kind::initial))
    , m_service(std::move(service))
{
    auto alive = lifetime().token();
    m_informationSubscription = m_service->firmwareUpdateInformation().listen(
        [this, alive](const domain::FirmwareUpdateInformation &information) {
            if (alive) {
                // The listener is a plain callback and cannot wait, so the coroutine is detached
                // and runs on alone.
                core::detach(onInformation(information),
                             QStringLiteral("Following the firmware update"));
            }
        });
}

QCoro::Task<> FirmwareUpdateCubit::askUserForUpdate()
{
    auto alive = lifetime().token();
    auto service = m_service;
    try {
        auto asking = service->mandatoryUpdateNeeded();
        const bool mandatory = co_await asking;
        alive.ensure();
        const domain::FirmwareVersion current = service->getCurrentFirmwareVersion();
        auto reading = service->getLatestFirmware();
        const domain::Firmware latest = co_await reading;
        alive.ensure();
        // An invalid version means that there is no package to offer, so the question is not
        // asked.
        if (latest.version.isInvalid()) {
            emit(failure());
            co_return;
        }
        FirmwareUpdateState state = FirmwareUpdateState::of(Kind::askUserForUpdate);
        state.mandatory = mandatory;
        state.currentVersion = current;
        state.updateVersion = latest.version;
        emit(state);
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (...) {
        alive.ensure();
        emit(failure());
    }
}

void FirmwareUpdateCubit::startUpdate()
{
    // Emitted before the service is called, so that `started` cannot overwrite a state that the
    // update itself brings about.
    emit(FirmwareUpdateState::of(Kind::started));
    auto alive = lifetime().token();
    // The service may report the file server's failure long after this method returned, hence the
    // token check before `this` is used.
    core::detach(m_service->updateFirmware([this, alive] {
        if (alive) {
            core::detach(onFileServerError(), QStringLiteral("The firmware file server failed"));
        }
    }),
                 QStringLiteral("Updating the gateway's firmware"));
}

QCoro::Task<> FirmwareUpdateCubit::finishUpdate(bool reboot)
{
    auto alive = lifetime().token();
    auto service = m_service;
    auto finishing = service->finishFirmwareUpdate();
    co_await finishing;
    if (reboot) {
        // Checked only on the way to a reboot: if the holder went while the update was being
        // finished, the gateway is not restarted. Without a reboot nothing of the holder is needed
        // any more.
        alive.ensure();
        auto rebooting = service->reboot();
        co_await rebooting;
    }
}

QCoro::Task<> FirmwareUpdateCubit::close()
{
    // Cancelled before the base class closes, so that no new information starts a coroutine on a
    // closing holder.
    m_informationSubscription.cancel();
    auto closing = StateHolder::close();
    co_await closing;
}

// Takes the information by value, because the listener's reference need not outlast the first
// wait.
QCoro::Task<> FirmwareUpdateCubit::onInformation(domain::FirmwareUpdateInformation information)
{
    auto alive = lifetime().token();
    auto service = m_service;
    // The size of the package being installed turns served kilobytes into a share.
    auto reading = service->getLatestFirmware();
    const domain::Firmware firmware = co_await reading;
    alive.ensure();
    switch (information.state) {
    case FirmwareUpdateStateEnum::error: emit(failure()); break;
    case FirmwareUpdateStateEnum::rebootForMemory:
        emit(FirmwareUpdateState::of(Kind::rebootForMemory));
        break;
    case FirmwareUpdateStateEnum::started: emit(FirmwareUpdateState::of(Kind::started)); break;
    case FirmwareUpdateStateEnum::flashing: {
        // `false` leaves the gateway running its own course, and `completed` appears only once the
        // PC side has ended.
        auto finishing = finishUpdate(false);
        co_await finishing;
        alive.ensure();
        emit(FirmwareUpdateState::of(Kind::completed));
        break;
    }
    case FirmwareUpdateStateEnum::uploading: {
        FirmwareUpdateState state = FirmwareUpdateState::of(Kind::processing);
        // An empty package or more served than its size must not leave 0..1.
        const double served = information.uploadedKb.value_or(0);
        // 5000 served of 20000 gives 0.25, and 20400 of 20000 is held at 1.0. A missing served
        // amount counts as 0, and a size of 0 gives 0.0 without dividing.
        state.progress =
            firmware.size > 0 ? std::clamp(served / double(firmware.size), 0.0, 1.0) : 0.0;
        emit(state);
        break;
    }
    // Nothing is emitted, so the last state stays on show.
    case FirmwareUpdateStateEnum::idle: break;
    case FirmwareUpdateStateEnum::readyForReboot:
        emit(FirmwareUpdateState::of(Kind::rebootReady));
        break;
    }
}

QCoro::Task<> FirmwareUpdateCubit::onFileServerError()
{
    auto alive = lifetime().token();
    auto finishing = finishUpdate(false);
    co_await finishing;
    alive.ensure();
    // Kept apart from `failure` and without an error value, so that the two can be told from each
    // other.
    emit(FirmwareUpdateState::of(Kind::fileServerFailure));
}

} // namespace orbilume::application
