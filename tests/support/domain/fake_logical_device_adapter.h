/*
 * Stands in for the commands sent to devices. Each command first appends a fixed name to `calls`,
 * so tests can check which commands ran and in what order, and only then answers or fails.
 */
#pragma once

#include "domain/devices/logical_device_adapter.h"
#include "domain/domain_error.h"

#include <QStringList>

namespace orbilume::test {

/// A device-command adapter that records its calls by name.
class FakeLogicalDeviceAdapter : public domain::LogicalDeviceAdapter
{
public:
    bool plugAndPlayActive = false;
    bool failDeactivation = false;
    QStringList calls;

    QCoro::Task<> identify(std::vector<domain::AnyLogicalDevice> devices, bool start,
                           std::chrono::seconds duration) override
    {
        Q_UNUSED(devices);
        Q_UNUSED(duration);
        // Only the start flag shows in the log; devices and duration are dropped.
        calls.append(start ? QStringLiteral("identify") : QStringLiteral("stopIdentify"));
        co_return;
    }
    QCoro::Task<bool> isPlugAndPlayActive() override
    {
        calls.append(QStringLiteral("isPlugAndPlayActive"));
        co_return plugAndPlayActive;
    }
    QCoro::Task<> deactivatePlugAndPlay() override
    {
        calls.append(QStringLiteral("deactivatePlugAndPlay"));
        // The attempt is already logged when this throws, and plugAndPlayActive keeps its value.
        if (failDeactivation) {
            throw domain::DomainErrorException(domain::DomainError::technicalError);
        }
        plugAndPlayActive = false;
        co_return;
    }
};

} // namespace orbilume::test
