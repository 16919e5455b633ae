#pragma once

#include "app/environment.h"
#include "app/init/memory_secret_store.h"
#include "support/fake_dns_sd_backend.h"
#include "support/platform/fake_wifi_connection_repository.h"
#include "support/platform/recording_keep_screen_awake.h"

namespace orbilume::test {

/// Root-scope options that keep a test away from the desktop's services:
/// secrets in memory, a scripted Wi-Fi state and DNS-SD service, a recording
/// keep-awake switch, and the test's clock.
inline app::EnvironmentOptions testEnvironment(QString preferencesPath, core::Clock *clock,
                                               std::shared_ptr<FakeWifiConnectionRepository> wifi =
                                                   std::make_shared<FakeWifiConnectionRepository>())
{
    return app::EnvironmentOptions{
        .preferencesPath = std::move(preferencesPath),
        .clock = clock,
        .secretStore = std::make_shared<app::MemorySecretStore>(),
        .wifiRepository = std::move(wifi),
        .dnsSdBackend = std::make_shared<FakeDnsSdBackend>(),
        .keepScreenAwake = std::make_shared<RecordingKeepScreenAwake>(),
    };
}

} // namespace orbilume::test
