/*
 * Gathers what is known about a coupler update in one working record, `m_fields`, and emits a copy
 * of it after each change. The adapter's state decides whether a start is possible, an
 * availability query sets the update state, and the progress stream moves the fraction and ends
 * the run. A failure is emitted on its own and leaves the record untouched. Coroutines take a
 * lifetime token before they suspend and check it before touching members again.
 */
#include "gateway_update_cubit.h"

#include "application/utils/update_state.h"
#include "core/detach.h"
#include "core/event_bus.h"
#include "core/event_listeners.h"
#include "core/real_text.h"
#include "domain/device_interfaces/device_interface_adapter.h"

namespace orbilume::application {

using domain::DeviceInterfaceAdapterState;
using domain::DomainErrorException;

namespace {

/// "GatewayFirmwareUpdateState.updateAvailable" and so on.
QString updateStateText(GatewayFirmwareUpdateState value)
{
    switch (value) {
    case GatewayFirmwareUpdateState::noUpdateAvailable:
        return QStringLiteral("GatewayFirmwareUpdateState.noUpdateAvailable");
    case GatewayFirmwareUpdateState::updateAvailable:
        return QStringLiteral("GatewayFirmwareUpdateState.updateAvailable");
    case GatewayFirmwareUpdateState::runningUpdate:
        return QStringLiteral("GatewayFirmwareUpdateState.runningUpdate");
    }
    return {};
}

} // namespace

QString GatewayUpdateState::toString() const
{
    switch (kind) {
    case Kind::init: return QStringLiteral("GatewayUpdateState.init()");
    case Kind::loaded:
        return QStringLiteral("GatewayUpdateState.loaded(canStartUpdate: ")
               + (canStartUpdate ? QStringLiteral("true") : QStringLiteral("false"))
               + QStringLiteral(", updateState: ") + updateStateText(updateState)
               + QStringLiteral(", updateProgress: ") + core::realText(updateProgress)
               + QStringLiteral(")");
    case Kind::failure:
        return QStringLiteral("GatewayUpdateState.failure(error: ")
               + (error ? domain::toString(*error) : QStringLiteral("null")) + QStringLiteral(")");
    }
    return {};
}

GatewayUpdateCubit::GatewayUpdateCubit(std::shared_ptr<domain::DeviceInterfaceAdapter> adapter,
                                       const core::EventBus &bus, std::function<bool()> isPremium)
    : StateHolder(GatewayUpdateState())
    , m_adapter(std::move(adapter))
    , m_isPremium(std::move(isPremium))
{
    const auto alive = lifetime().token();
    // An update may start now only while the adapter is idle, known from the start on.
    m_fields.canStartUpdate = m_adapter->currentState() == DeviceInterfaceAdapterState::idle;
    m_adapterState = m_adapter->stateStream().listen([this, alive](DeviceInterfaceAdapterState s) {
        if (alive) {
            m_fields.canStartUpdate = s == DeviceInterfaceAdapterState::idle;
            emitFields();
        }
    });
    // Which lines the event names makes no difference: a finished line update of any extent asks
    // for the availability again.
    core::listenToEvent<UpdateFinished<domain::DeviceInterface>>(
        listeners(), bus, [this, alive](const UpdateFinished<domain::DeviceInterface> &) {
            if (alive) {
                core::detach(load(), QStringLiteral("checking for coupler firmware"));
            }
        });
}

void GatewayUpdateCubit::emitFields()
{
    // Works on a copy, so `m_fields` never takes on a kind of its own and serves purely as storage
    // between emissions.
    GatewayUpdateState state = m_fields;
    state.kind = GatewayUpdateState::Kind::loaded;
    state.error.reset();
    emit(state);
}

QCoro::Task<> GatewayUpdateCubit::load()
{
    // Without the premium feature the adapter is not asked; the state still becomes `loaded`, with
    // the fields as they stand.
    if (!m_isPremium()) {
        emitFields();
        co_return;
    }
    auto reading = readAvailability();
    co_await reading;
}

QCoro::Task<> GatewayUpdateCubit::readAvailability()
{
    auto alive = lifetime().token();
    try {
        auto asking = m_adapter->isFirmwareUpdateAvailable();
        const bool available = co_await asking;
        if (!alive) {
            co_return;
        }
        m_fields.updateState = available ? GatewayFirmwareUpdateState::updateAvailable
                                         : GatewayFirmwareUpdateState::noUpdateAvailable;
        emitFields();
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(GatewayUpdateState::failure(error.error));
        }
    }
}

QCoro::Task<> GatewayUpdateCubit::startUpdate()
{
    auto alive = lifetime().token();
    // Shown as running before the adapter is asked, so the state changes at once and not only when
    // the start has been accepted.
    m_fields.updateState = GatewayFirmwareUpdateState::runningUpdate;
    emitFields();
    try {
        auto starting = m_adapter->updateFirmwares();
        co_await starting;
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(GatewayUpdateState::failure(error.error));
        }
        co_return;
    }
    if (!alive) {
        co_return;
    }
    // Set before listening: the callback drops whatever arrives while this is false, even a value
    // delivered during the `listen` call.
    m_following = true;
    m_progress = m_adapter->updateProgress().listen(
        [this, alive](const domain::DeviceInterfaceFirmwareUpdateProgress &progress) {
            if (!alive || !m_following) {
                return;
            }
            // 3 of 4 couplers give 0.75. A total of 0 counts as complete, which also avoids
            // dividing by zero.
            m_fields.updateProgress =
                progress.total < 1 ? 1.0 : double(progress.updated) / progress.total;
            if (progress.isFinished) {
                m_fields.updateState = GatewayFirmwareUpdateState::noUpdateAvailable;
                // The subscription is cancelled by the next start or stop,
                // not from inside its own delivery.
                m_following = false;
            }
            // Emitted after the finish is handled, so the last snapshot's progress and the end of
            // the run reach listeners in one state.
            emitFields();
        });
}

QCoro::Task<> GatewayUpdateCubit::stopUpdate()
{
    // Cleared first, so that a snapshot arriving during the steps below cannot write to the
    // fields. The query at the end then replaces `runningUpdate` with the adapter's answer.
    m_following = false;
    m_progress.cancel();
    m_adapter->stopUpdateProgress();
    auto reading = readAvailability();
    co_await reading;
}

} // namespace orbilume::application
