#pragma once

// A stand-in gateway with three observed inputs (motion sensor 21, light
// sensor 22, pushbutton 31) and an event manager pointed at it, recording
// the events it publishes and the socket losses it reports.

#include "domain/orbilume_system/orbilume.h"
#include "infrastructure/event_management/event_manager.h"
#include "infrastructure/event_management/qv_web_socket.h"
#include "infrastructure/rest_api/gateway_fixture.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"
#include "infrastructure/rest_api/rest_api/eventing_rest_api.h"
#include "support/domain/device_samples.h"
#include "support/stream_recorder.h"

#include <algorithm>
#include <functional>

namespace orbilume::test {

/// The documents of the inputs the tests observe.
inline void addInputs(tools::GatewayStandIn &standIn)
{
    standIn.setResource(QStringLiteral("rest/devices/controls/sensors/21"),
                        {{"id", "21"}, {"type", "motionsensor"}, {"motionDetected", false}});
    standIn.setResource(QStringLiteral("rest/devices/controls/sensors/22"),
                        {{"id", "22"}, {"type", "lightsensor"}, {"measureValue", 0}});
    standIn.setResource(QStringLiteral("rest/devices/controls/switches/31"),
                        {{"id", "31"}, {"type", "pushbutton"}, {"buttonState", "Released"}});
}

// The ids must stay the same as in addInputs, whose documents sit under paths ending in 21, 22 and
// 31.
inline domain::ObservableObjects inputs()
{
    return {motionSensor(QStringLiteral("21")),
            domain::LightSensor(QStringLiteral("22"),
                                domain::Name::withoutValidation(QStringLiteral("22")),
                                domain::Brightness(85), domain::LightSensorType::normal),
            pushbutton(QStringLiteral("31"))};
}

// Gives texts such as "motion 21 on" or "measure 22 85", and "none" for an empty optional.
// Whatever is neither a motion nor a light event is taken for a switch update, so another kind of
// event needs its own branch before that.
inline QString describe(const std::optional<domain::AnyDomainEvent> &event)
{
    if (!event) {
        return QStringLiteral("none");
    }
    if (const auto *motion = event->as<domain::MotionSensorDetectionUpdated>()) {
        return QStringLiteral("motion %1 %2")
            .arg(motion->id(),
                 motion->motionDetected() ? QStringLiteral("on") : QStringLiteral("off"));
    }
    if (const auto *light = event->as<domain::LightSensorMeasureUpdated>()) {
        return QStringLiteral("measure %1 %2").arg(light->id()).arg(light->measureValue());
    }
    const auto *button = event->as<domain::SwitchStateUpdated>();
    // Keeps what follows the first dot of the state's text, so a text of the form "A.b" gives "b".
    return QStringLiteral("switch %1 %2")
        .arg(button->id(), domain::toString(button->buttonState()).section(u'.', 1));
}

namespace detail {

// Both parameters are taken by value and so live in the coroutine frame: a task that ends after
// finish() has given up still has a string to write to.
inline QCoro::Task<> recordEnd(QCoro::Task<> task, std::shared_ptr<QString> outcome)
{
    try {
        co_await task;
        *outcome = QStringLiteral("completed");
    } catch (const core::ObjectReleasedError &) {
        *outcome = QStringLiteral("released");
    } catch (const std::exception &error) {
        *outcome = QString::fromUtf8(error.what());
    }
}

} // namespace detail

/// Runs `task` to its end, whatever it ends with: real answers first, then
/// the virtual time-outs left on `clock`. Answers "completed", "released" or
/// the error's text ("unfinished" when it does not end).
inline QString finish(QCoro::Task<> task, FakeClock &clock)
{
    auto outcome = std::make_shared<QString>();
    auto recording = detail::recordEnd(std::move(task), outcome);
    // Each round allows three real seconds for answers before the clock jumps by 60, so a task
    // gets at most ten jumps, 600 virtual seconds, before it counts as unfinished.
    for (int round = 0; round < 10 && outcome->isEmpty(); ++round) {
        runUntil([&outcome] { return !outcome->isEmpty(); }, std::chrono::seconds(3));
        if (outcome->isEmpty()) {
            clock.advance(std::chrono::seconds(60));
        }
    }
    return outcome->isEmpty() ? QStringLiteral("unfinished") : *outcome;
}

struct EventFixture : GatewayFixture
{
    // The member initialisers below have already run here, so the manager exists before the
    // documents and the Orbilume do. Both are in place by the time a test can call subscribe().
    EventFixture()
    {
        addInputs(*standIn);
        registry.registerSingleton(std::make_shared<domain::Orbilume>(
            address, domain::Username(QStringLiteral("administrator")),
            domain::Password(kStandInPassword, false), domain::FirmwareVersion(), std::nullopt,
            domain::OrbilumeFeatures()));
    }

    /// The events published since the recorder started, as text.
    QStringList events() const
    {
        QStringList texts;
        for (const auto &event : recorder->values()) {
            texts.append(describe(event));
        }
        return texts;
    }
    int losses() const
    {
        // Other communication errors are recorded as well but not counted.
        return int(std::count(lost.values().begin(), lost.values().end(),
                              domain::CommunicationError::eventSocketLost));
    }
    bool waitFor(const std::function<bool()> &done) { return runUntil(done); }
    void subscribe() { run(manager->subscribeAll(inputs())); }
    bool registered()
    {
        // Exactly one socket ends the wait; none or two do not.
        return waitFor([this] { return standIn->registeredEventSockets() == 1; });
    }

    std::shared_ptr<infrastructure::EventManager> manager =
        std::make_shared<infrastructure::EventManager>(
            std::make_shared<infrastructure::EventingRestApi>(caller, registry),
            std::make_shared<infrastructure::DeviceRestApi>(caller, apiUtils),
            std::make_shared<infrastructure::QvWebSocket>(
                std::make_shared<infrastructure::HttpClientProvider>(trustStore), clock),
            caller, monitor);
    // Must stay declared after manager, since members are initialised in declaration order and
    // this one calls manager->lastEvent().
    std::unique_ptr<StreamRecorder<std::optional<domain::AnyDomainEvent>>> recorder =
        std::make_unique<StreamRecorder<std::optional<domain::AnyDomainEvent>>>(
            manager->lastEvent());
    StreamRecorder<domain::CommunicationError> lost{monitor->communicationError()};
};

} // namespace orbilume::test
