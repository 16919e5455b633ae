#pragma once

#include "application/platform_interfaces/position_source.h"
#include "core/completer.h"

#include <stdexcept>

namespace orbilume::test {

/// A scripted position source: the permission answer, the last known and
/// the current position (none: determining it fails), and how often each
/// was asked. With `holdPermission`, the permission answer waits for
/// `permissionAnswer` to be completed.
class FakePositionSource final : public application::PositionSource
{
public:
    bool granted = true;
    std::optional<domain::LocationCoords> lastKnown;
    std::optional<domain::LocationCoords> current;
    bool holdPermission = false;
    core::Completer<bool> permissionAnswer;
    int permissionRequests = 0;
    int currentRequests = 0;

    QCoro::Task<bool> requestPermission() override
    {
        ++permissionRequests;
        if (holdPermission) {
            auto waiting = permissionAnswer.wait();
            co_return co_await waiting;
        }
        co_return granted;
    }
    QCoro::Task<std::optional<domain::LocationCoords>> lastKnownPosition() override
    {
        co_return lastKnown;
    }
    QCoro::Task<domain::LocationCoords> currentPosition() override
    {
        ++currentRequests;
        if (!current) {
            throw std::runtime_error("no position");
        }
        co_return *current;
    }
};

} // namespace orbilume::test
