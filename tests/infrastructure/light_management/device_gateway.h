#pragma once

// The lighting site's stand-in with the caching device API over it, for the
// device repositories' tests.

#include "core/qv_logger.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"
#include "infrastructure/rest_api/lighting_gateway.h"

#include <QStringList>

#include <memory>

namespace orbilume::test {

struct DeviceGateway : LightingGateway
{
    /// Replaces the device list at `path` ("rest/devices/lights") by one
    /// with the given devices, and gives each device its details document.
    void setDevices(const QString &path, const nlohmann::ordered_json &devices)
    {
        nlohmann::ordered_json list{{"deviceCount", devices.size()}, {"devices", devices}};
        if (path == u"rest/devices/lights") {
            list["actionResend"] = nlohmann::ordered_json::array();
        }
        standIn->setResource(path, list);
        for (const auto &device : devices) {
            setDetails(path, device);
        }
    }

    /// The details document of one device.
    void setDetails(const QString &path, const nlohmann::ordered_json &device)
    {
        standIn->setResource(path + u'/' + QString::fromStdString(device["id"].get<std::string>()),
                             device);
    }

    std::shared_ptr<infrastructure::CachedDeviceRestApi> api =
        std::make_shared<infrastructure::CachedDeviceRestApi>(
            std::make_shared<infrastructure::DeviceRestApi>(caller, apiUtils));
};

/// Collects what the program logs while it lives.
struct LogRecorder
{
    LogRecorder()
        : previous(
            core::QvLogger::instance().setSink([this](const QString &line) { lines.append(line); }))
    {}
    ~LogRecorder() { core::QvLogger::instance().setSink(previous); }
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    QStringList lines;
    core::QvLogger::Sink previous;
};

} // namespace orbilume::test
