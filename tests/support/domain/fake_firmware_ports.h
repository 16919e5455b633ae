#pragma once

#include "core/broadcast_channel.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/firmware_ports.h"

#include <QStringList>

#include <optional>

namespace orbilume::test {

/// Local storage holding one package per edition (the empty package when
/// none is set); it records deletions as "wifi"/"premium".
class FakeLocalFirmwareStorage : public domain::LocalFirmwareStorage
{
public:
    domain::Firmware wifi;
    domain::Firmware premium;
    QStringList deletions;

    QCoro::Task<> copyFirmwareAssetsToApplicationDocuments() override { co_return; }
    QCoro::Task<domain::Firmware> getFirmware(domain::FirmwareEdition edition) override
    {
        // A copy: g++ 12 moves from a conditional lvalue in co_return.
        domain::Firmware firmware = edition == domain::FirmwareEdition::wifi ? wifi : premium;
        co_return firmware;
    }
    QCoro::Task<domain::FirmwareVersion>
    getHighestLocalVersion(domain::FirmwareEdition edition) override
    {
        domain::FirmwareVersion version =
            edition == domain::FirmwareEdition::wifi ? wifi.version : premium.version;
        co_return version;
    }
    QCoro::Task<> deleteDownloadedUpdateFiles(domain::FirmwareEdition edition) override
    {
        deletions.append(edition == domain::FirmwareEdition::wifi ? QStringLiteral("wifi")
                                                                  : QStringLiteral("premium"));
        co_return;
    }
};

/// Records "reboot" and "reset" in order; `fail` makes both fail.
class FakeOrbilumeManagementAdapter : public domain::OrbilumeManagementAdapter
{
public:
    QStringList calls;
    bool fail = false;

    QCoro::Task<> reboot() override
    {
        calls.append(QStringLiteral("reboot"));
        failIfAsked();
        co_return;
    }
    QCoro::Task<> resetOrbilumeToFactorySettings() override
    {
        calls.append(QStringLiteral("reset"));
        failIfAsked();
        co_return;
    }

private:
    void failIfAsked() const
    {
        if (fail) {
            throw domain::DomainErrorException(domain::DomainError::technicalError);
        }
    }
};

/// An update adapter whose information the test publishes; it keeps the
/// package it was asked to install and counts the ends of updates.
class FakeFirmwareUpdateAdapter : public domain::OrbilumeFirmwareUpdateAdapter
{
public:
    QCoro::Task<> updateFirmware(domain::Firmware firmware, std::function<void()> onError) override
    {
        updated = firmware;
        onFileServerError = std::move(onError);
        co_return;
    }
    QCoro::Task<> finishFirmwareUpdate() override
    {
        ++finishes;
        co_return;
    }
    QCoro::Task<domain::FirmwareUpdateInformation> getFirmwareUpdateInformation(bool) override
    {
        co_return domain::FirmwareUpdateInformation{};
    }
    core::Stream<domain::FirmwareUpdateInformation> firmwareUpdateInformation() const override
    {
        return information.stream();
    }
    QCoro::Task<> copyFirmwareAssetsToDocuments() override
    {
        ++copies;
        co_return;
    }

    core::BroadcastChannel<domain::FirmwareUpdateInformation> information;
    std::optional<domain::Firmware> updated;
    std::function<void()> onFileServerError;
    int finishes = 0;
    int copies = 0;
};

} // namespace orbilume::test
