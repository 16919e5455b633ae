#pragma once

#include "core/completer.h"
#include "infrastructure/orbilume_connection/dns_sd_backend.h"

#include <exception>
#include <optional>
#include <utility> // before the core headers, which use std::exchange
#include <vector>

namespace orbilume::test {

/// One scripted discovery run: the test announces and loses services; they
/// reach the listener at once, as the platform's callbacks would.
class FakeDnsSdDiscovery final : public infrastructure::DnsSdDiscovery
{
public:
    bool stopped = false;

    void announce(const infrastructure::DnsSdService &service)
    {
        report(service, infrastructure::DnsSdServiceStatus::found);
    }
    void lose(std::optional<QString> name)
    {
        infrastructure::DnsSdService service;
        service.name = std::move(name);
        report(service, infrastructure::DnsSdServiceStatus::lost);
    }
};

/// DNS-SD as the test scripts it; nothing leaves the process. `startError`
/// is thrown by every start while set, `stopError` by every stop; while
/// `startGate` is set, a start waits until the test completes it. `calls`
/// lists "start <type>" and "stop" in the order they happened.
class FakeDnsSdBackend final : public infrastructure::DnsSdBackend
{
public:
    std::exception_ptr startError;
    std::exception_ptr stopError;
    std::optional<core::Completer<>> startGate;
    QStringList calls;
    std::vector<std::shared_ptr<FakeDnsSdDiscovery>> discoveries;

    /// The handle of the latest run.
    FakeDnsSdDiscovery &current() { return *discoveries.back(); }

    QCoro::Task<std::shared_ptr<infrastructure::DnsSdDiscovery>>
    startDiscovery(QString serviceType) override
    {
        calls.append(QStringLiteral("start ") + serviceType);
        if (startGate) {
            auto gate = *startGate;
            auto waiter = gate.wait();
            co_await waiter;
        }
        if (startError) {
            std::rethrow_exception(startError);
        }
        auto discovery = std::make_shared<FakeDnsSdDiscovery>();
        discoveries.push_back(discovery);
        co_return std::shared_ptr<infrastructure::DnsSdDiscovery>(discovery);
    }

    QCoro::Task<> stopDiscovery(std::shared_ptr<infrastructure::DnsSdDiscovery> discovery) override
    {
        calls.append(QStringLiteral("stop"));
        if (stopError) {
            std::rethrow_exception(stopError);
        }
        static_cast<FakeDnsSdDiscovery &>(*discovery).stopped = true;
        co_return;
    }
};

} // namespace orbilume::test
