#pragma once

// The cloud portal's firmware side for tests and the walk: fixed versions,
// and a download that writes a fake archive, reports 42 % and waits until
// the test lets it finish. Never real firmware.

#include "core/completer.h"
#include "infrastructure/firmware_update/firmware_portal_api.h"
#include "support/firmware_samples.h"

#include <QFile>

#include <memory>

namespace orbilume::test {

class FakeFirmwarePortal final : public infrastructure::FirmwarePortalApi
{
public:
    QCoro::Task<std::optional<QString>> getFirmwareVersion(domain::FirmwareEdition edition) override
    {
        // A copy: g++ 12 moves from a conditional lvalue in co_return.
        std::optional<QString> version =
            edition == domain::FirmwareEdition::wifi ? wifiVersion : premiumVersion;
        co_return version;
    }

    QCoro::Task<> downloadFirmware(domain::FirmwareEdition edition, QString targetFile,
                                   DownloadCallbacks callbacks) override
    {
        std::optional<QString> named =
            edition == domain::FirmwareEdition::wifi ? wifiVersion : premiumVersion;
        const QString version = named.value_or(QStringLiteral("1.0.0-rc1"));
        QFile file(targetFile);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(zipOf(fakeUpdateFiles(version, {4096, 2048})));
        }
        file.close();
        callbacks.onProgress(42);
        auto gate = m_gate;
        auto waiting = gate->completer.wait();
        co_await waiting;
        if (gate->cancelled) {
            co_return;
        }
        callbacks.onProgress(100);
        auto done = callbacks.onDone();
        co_await done;
    }

    QCoro::Task<> cancelCurrentDownload() override
    {
        release(true);
        co_return;
    }

    /// Lets the running download finish (or drop it).
    void release(bool cancelled = false)
    {
        auto gate = std::exchange(m_gate, std::make_shared<Gate>());
        gate->cancelled = cancelled;
        gate->completer.complete();
    }

    std::optional<QString> wifiVersion = QStringLiteral("1.16.0-rc2");
    std::optional<QString> premiumVersion = QStringLiteral("3.3.0-rc1");

private:
    struct Gate
    {
        core::Completer<> completer;
        bool cancelled = false;
    };
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

} // namespace orbilume::test
