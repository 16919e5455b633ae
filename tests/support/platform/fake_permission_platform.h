#pragma once

#include "core/completer.h"
#include "infrastructure/platform/permission_platform.h"

#include <optional>
#include <stdexcept>

namespace orbilume::test {

/// Permission answers of a scripted platform; the `...Fails` flags make
/// the corresponding query throw. While `statusGate` is set and not yet
/// completed, status queries wait for it (a platform that takes its time).
class FakePermissionPlatform final : public infrastructure::PermissionPlatform
{
public:
    std::optional<core::Completer<>> statusGate;
    application::PermissionStatus statusResult = application::PermissionStatus::granted;
    bool serviceEnabledResult = true;
    bool rationaleAdvice = false;
    bool statusFails = false;
    bool serviceFails = false;
    int statusQueries = 0;

    QCoro::Task<application::PermissionStatus> status(application::Permission) override
    {
        ++statusQueries;
        if (statusGate) {
            auto gate = *statusGate;
            auto waiting = gate.wait();
            co_await waiting;
        }
        if (statusFails) {
            throw std::runtime_error("status unavailable");
        }
        co_return statusResult;
    }
    QCoro::Task<bool> serviceEnabled(application::Permission) override
    {
        if (serviceFails) {
            throw std::runtime_error("service state unavailable");
        }
        co_return serviceEnabledResult;
    }
    QCoro::Task<bool> shouldShowRequestRationale(application::Permission) override
    {
        co_return rationaleAdvice;
    }
};

} // namespace orbilume::test
