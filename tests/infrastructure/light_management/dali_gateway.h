#pragma once

// The stand-in gateway seeded with a DALI site ("dali_uart": two UART lines,
// a broadcast light on the first; "dali_ethernet": two Ethernet lanes in use,
// a third available, three interfaces in the firmware-update list), with the
// APIs, caches and pollers of the DALI interfaces over it.

#include "infrastructure/device_interfaces/rest_device_scan_streamer.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_group_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_scene_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_sensor_group_rest_api.h"
#include "infrastructure/rest_api/lighting_gateway.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"
#include "support/run_task.h"

#include <QStringList>

namespace orbilume::test {

struct DaliGateway : LightingGateway
{
    explicit DaliGateway(const QString &site)
    {
        const auto documents = tools::builtInSite(site);
        for (const auto &[path, document] : documents.items()) {
            standIn->setResource(QString::fromStdString(path), document);
        }
    }

    /// The logged requests that match `pattern` ("GET rest/mods/dali").
    QStringList logOf(const QString &pattern) const { return log().filter(pattern); }

    /// Runs a task that waits for the stand-in and for short pauses: whenever
    /// the next timer of the fake clock is a short pause (started with at
    /// most `shortPause`, shorter than any request time-out), the clock moves
    /// on to it. A request's own time-out is never moved on to, however near
    /// it has come: its answer is waited for.
    template<typename T>
    T runWithPauses(QCoro::Task<T> task, core::Milliseconds shortPause = core::Milliseconds(2000))
    {
        auto outcome = std::make_shared<detail::TaskOutcome<T>>();
        auto collector = detail::collect<T>(std::move(task), outcome);
        const auto pauseDue = [&] {
            const auto next = clock.delayOfNextTimer();
            return next && *next <= shortPause;
        };
        while (runUntil([&] { return outcome->done || pauseDue(); }) && !outcome->done) {
            clock.advanceToNextTimer();
        }
        if (!outcome->done) {
            throw std::runtime_error("runWithPauses: the task did not complete");
        }
        if (outcome->error) {
            std::rethrow_exception(outcome->error);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*outcome->value);
        }
    }

    /// Moves the clock on by `period`, then lets the stand-in answer until `done`.
    template<typename Predicate>
    bool tick(core::Milliseconds period, Predicate done)
    {
        clock.advance(period);
        return runUntil(done);
    }

    std::shared_ptr<infrastructure::DeviceInterfaceRestApi> interfaceApi =
        std::make_shared<infrastructure::DeviceInterfaceRestApi>(caller, apiUtils, clock);
    std::shared_ptr<infrastructure::CachedDeviceRestApi> devices =
        std::make_shared<infrastructure::CachedDeviceRestApi>(
            std::make_shared<infrastructure::DeviceRestApi>(caller, apiUtils));
    std::shared_ptr<infrastructure::CachedGroupRestApi> groups =
        std::make_shared<infrastructure::CachedGroupRestApi>(
            std::make_shared<infrastructure::GroupRestApi>(caller), caller);
    std::shared_ptr<infrastructure::CachedSensorGroupRestApi> sensorGroups =
        std::make_shared<infrastructure::CachedSensorGroupRestApi>(
            std::make_shared<infrastructure::SensorGroupRestApi>(caller));
    std::shared_ptr<infrastructure::CachedSceneRestApi> scenes =
        std::make_shared<infrastructure::CachedSceneRestApi>(
            std::make_shared<infrastructure::ScenesRestApi>(caller));
    std::shared_ptr<infrastructure::TaskModuleRestApi> taskModules =
        std::make_shared<infrastructure::TaskModuleRestApi>(caller);
    std::shared_ptr<infrastructure::StructureRestApi> structures =
        std::make_shared<infrastructure::StructureRestApi>(caller);
    std::shared_ptr<infrastructure::RestDeviceScanInformationAdapter> scanInformation =
        std::make_shared<infrastructure::RestDeviceScanInformationAdapter>(interfaceApi);
    std::shared_ptr<infrastructure::RestDeviceScanStreamer> scanStreamer =
        std::make_shared<infrastructure::RestDeviceScanStreamer>(scanInformation, devices,
                                                                 taskModules, sensorGroups, clock);
};

} // namespace orbilume::test
