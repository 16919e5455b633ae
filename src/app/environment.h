#pragma once

#include "app/init/cloud_module.h"
#include "app/init/firmware_module.h"
#include "infrastructure/migrations/legacy_database/legacy_database_settings.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace orbilume::core {
class Clock;
class ServiceRegistry;
class SharedPreferencesStore;
} // namespace orbilume::core

namespace orbilume::application {
class FilePicker;
class IWifiConnectionRepository;
class KeepScreenAwake;
} // namespace orbilume::application

namespace orbilume::infrastructure {
class DnsSdBackend;
class SecretStore;
} // namespace orbilume::infrastructure

namespace orbilume::app {

/// Where the registration routines take their platform services from. Every
/// member left empty means the platform's own; tests put stand-ins here so
/// that nothing reaches the desktop's services or the network beyond loopback.
struct EnvironmentOptions
{
    /// The preferences file; empty for the platform's default location.
    QString preferencesPath;
    /// The clock of every timer; null for the system clock. It must outlive the registry.
    core::Clock *clock = nullptr;
    /// The secret store; null to use the desktop's Secret Service when one
    /// answers, else a store in memory.
    std::shared_ptr<infrastructure::SecretStore> secretStore;
    /// The PC's connectivity; null for the platform's (NetworkManager, else
    /// QNetworkInformation and the network interfaces).
    std::shared_ptr<application::IWifiConnectionRepository> wifiRepository;
    /// The DNS-SD service of the discovery; null for Avahi's.
    std::shared_ptr<infrastructure::DnsSdBackend> dnsSdBackend;
    /// Keeping the screen awake; null for the desktop's screen saver.
    std::shared_ptr<application::KeepScreenAwake> keepScreenAwake;
    /// The open and save dialogs; null for the platform's file dialogs.
    std::shared_ptr<application::FilePicker> filePicker;
    /// The firmware folders, the file server's address and the portal.
    FirmwareModuleOptions firmware;
    /// Where the acceptance protocols are written; empty for the user's
    /// documents folder.
    QString documentsFolder;
    /// The program's assets (with their "AssetManifest.json"); empty for
    /// those built into the program.
    QString assetsFolder;
    /// The cloud portal's settings file and sign-in.
    CloudModuleOptions cloud;
    /// Where the legacy structure database of premium gateways is reached
    /// (by default the gateway's own address, port 3306); without a password
    /// source, the one kept in the secret store, else the factory password.
    infrastructure::LegacyDatabaseSettings legacyDatabase;
};

/// The preferences key of the gateway's factory password, for gateways whose
/// factory password differs from the documented one.
inline constexpr auto factoryPasswordKey = "FactoryPassword";

/// Takes the factory password from the preferences when one is set there.
void applyFactoryPasswordSetting(const core::SharedPreferencesStore &preferences);

/// Registers the root scope of `registry`; completes when it is complete.
QCoro::Task<> configureEnvironment(core::ServiceRegistry &registry,
                                   EnvironmentOptions options = {});

/// The root scope's registrations, for the environment `environment`.
QCoro::Task<> initRootScope(core::ServiceRegistry &registry, QString environment,
                            EnvironmentOptions options);

} // namespace orbilume::app
