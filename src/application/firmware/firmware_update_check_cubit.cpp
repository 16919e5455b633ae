/*
 * Answers a firmware check with `checking` and then one outcome. Whether an update is mandatory is
 * asked first, and the answer decides if the user's role counts. The branches and the error
 * handlers only fill a local outcome, which is emitted in one place at the end; if the holder goes
 * during the check, no outcome follows.
 */
#include "firmware_update_check_cubit.h"

#include "domain/orbilume_system/firmware.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"

using namespace Qt::StringLiterals;

namespace orbilume::application {

using Kind = FirmwareUpdateCheckState::Kind;

QString FirmwareUpdateCheckState::toString() const
{
    switch (kind) {
    case Kind::initial: return u"FirmwareUpdateCheckState.initial()"_s;
    case Kind::checking: return u"FirmwareUpdateCheckState.checking()"_s;
    case Kind::notAvailable: return u"FirmwareUpdateCheckState.notAvailable()"_s;
    case Kind::available: return u"FirmwareUpdateCheckState.available()"_s;
    case Kind::mandatoryUpdateNotAvailable:
        // Both values go into one `arg` call, so a percent sign in the first is not taken for a
        // placeholder.
        return u"FirmwareUpdateCheckState.mandatoryUpdateNotAvailable(currentVersion: %1, "
               u"mandatoryVersion: %2)"_s.arg(
                   currentVersion ? currentVersion->toString() : QString(),
                   mandatoryVersion ? mandatoryVersion->toString() : QString());
    case Kind::mandatoryUpdateNotAllowed:
        return u"FirmwareUpdateCheckState.mandatoryUpdateNotAllowed()"_s;
    case Kind::failure:
        return u"FirmwareUpdateCheckState.failure(error: %1)"_s.arg(error ? domain::toString(*error)
                                                                          : QString());
    }
    // The switch names each case, so this serves only a value outside the enum.
    return {};
}

FirmwareUpdateCheckCubit::FirmwareUpdateCheckCubit(
    std::shared_ptr<domain::OrbilumeFirmwareUpdateService> service)
    : StateHolder(FirmwareUpdateCheckState::of(Kind::initial))
    , m_service(std::move(service))
{}

QCoro::Task<> FirmwareUpdateCheckCubit::checkForUpdate(domain::User user)
{
    auto alive = lifetime().token();
    auto service = m_service;
    emit(FirmwareUpdateCheckState::of(Kind::checking));
    FirmwareUpdateCheckState outcome;
    try {
        auto asking = service->mandatoryUpdateNeeded();
        const bool needed = co_await asking;
        alive.ensure();
        if (!needed) {
            auto looking = service->updateAvailable();
            const bool available = co_await looking;
            // An optional update is offered whatever the user's role.
            outcome =
                FirmwareUpdateCheckState::of(available ? Kind::available : Kind::notAvailable);
        } else if (user.role() != domain::UserRole::admin) {
            // Tested before the PC is searched: a user who is not an administrator gets this
            // answer whether or not a fitting package exists.
            outcome = FirmwareUpdateCheckState::of(Kind::mandatoryUpdateNotAllowed);
        } else {
            auto looking = service->mandatoryUpdateAvailable();
            const bool available = co_await looking;
            if (available) {
                // The same state as for an optional update.
                // `FirmwareUpdateCubit::askUserForUpdate` asks the service again whether it is
                // mandatory.
                outcome = FirmwareUpdateCheckState::of(Kind::available);
            } else {
                outcome = FirmwareUpdateCheckState::of(Kind::mandatoryUpdateNotAvailable);
                outcome.currentVersion = service->getCurrentFirmwareVersion();
                outcome.mandatoryVersion = service->getMandatoryVersion();
            }
        }
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const domain::DomainErrorException &error) {
        outcome = FirmwareUpdateCheckState::of(Kind::failure);
        outcome.error = error.error;
    } catch (...) {
        outcome = FirmwareUpdateCheckState::of(Kind::failure);
        outcome.error = domain::DomainError::unknown;
    }
    // Covers the second wait of either branch as well as the error handlers above.
    alive.ensure();
    emit(outcome);
}

} // namespace orbilume::application
