#pragma once

#include "app/environment.h"
#include "infrastructure/secure_store/memory_secret_store.h"
#include "support/domain/fake_monitoring_cloud_access_adapter.h"
#include "support/domain/fake_qv_one_connection_adapter.h"
#include "support/fake_dns_sd_backend.h"
#include "support/fake_firmware_portal.h"
#include "support/platform/fake_file_picker.h"
#include "support/platform/fake_wifi_connection_repository.h"
#include "support/platform/recording_keep_screen_awake.h"

#include <QFileInfo>

namespace orbilume::test {

/// Root-scope options that keep a test away from the desktop's services:
/// secrets in memory, a scripted Wi-Fi state and DNS-SD service, a recording
/// keep-awake switch, scripted file dialogs (the registry hands out the one
/// `FakeFilePicker`), the test's clock, and firmware folders beside the
/// preferences with the file server on loopback, reaching the gateway from
/// 127.0.0.1, a fake portal, a scripted portal sign-in and a scripted
/// monitoring cloud.
inline app::EnvironmentOptions testEnvironment(QString preferencesPath, core::Clock *clock,
                                               std::shared_ptr<FakeWifiConnectionRepository> wifi =
                                                   std::make_shared<FakeWifiConnectionRepository>())
{
    const QString documents =
        QFileInfo(preferencesPath).absolutePath() + QStringLiteral("/documents");
    return app::EnvironmentOptions{
        .preferencesPath = std::move(preferencesPath),
        .clock = clock,
        .secretStore = std::make_shared<infrastructure::MemorySecretStore>(),
        .wifiRepository = std::move(wifi),
        .dnsSdBackend = std::make_shared<FakeDnsSdBackend>(),
        .keepScreenAwake = std::make_shared<RecordingKeepScreenAwake>(),
        .filePicker = std::make_shared<FakeFilePicker>(),
        .firmware =
            {
                .folder = documents,
                .server = {QHostAddress::LocalHost, 0},
                .interfaces =
                    [] {
                        return QList<infrastructure::NetworkInterfaceAddresses>{
                            {QStringLiteral("lo"), {QHostAddress::LocalHost}}};
                    },
                .portal = std::make_shared<FakeFirmwarePortal>(),
            },
        .documentsFolder = documents,
        .assetsFolder = {},
        .cloud =
            {
                // No such file: the portal's hosts stay unset.
                .settingsPath = documents + QStringLiteral("/no-cloud-settings.json"),
                .connection = std::make_shared<FakeQvOneConnectionAdapter>(),
                .monitoring = std::make_shared<FakeMonitoringCloudAccessAdapter>(),
            },
        // The gateway's address and port 3306; a test with a legacy database
        // server sets the server's port.
        .legacyDatabase = {},
    };
}

} // namespace orbilume::test
