#pragma once

#include "domain/orbilume_system/user.h"

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::application {
class BackupExportCubit;
class ConfigurationMigrationCubit;
class DataPreloadingCubit;
class FirmwareUpdateCheckCubit;
class FirmwareUpdateCubit;
class PasswordRequiresUpdateCubit;
class StartupProcessCubit;
class UserManagementCubit;
} // namespace orbilume::application

namespace orbilume::core {
class Clock;
}

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// What the startup view and the elements of its steps take from the
/// session: the texts, the logged-in user, the way out (ending the session)
/// and the state holders they make (each factory gives the holder the
/// service registry hands out for it).
struct StartupEnvironment
{
    const l10n::AppLocalizations *texts = nullptr;
    /// Paces the firmware update's progress bar.
    core::Clock *clock = nullptr;
    std::function<std::optional<domain::User>()> loggedInUser;
    /// Ends the session; the connection page is shown again.
    std::function<void()> disconnect;
    std::function<std::shared_ptr<application::StartupProcessCubit>()> startupProcess;
    std::function<std::shared_ptr<application::ConfigurationMigrationCubit>()>
        configurationMigration;
    std::function<std::shared_ptr<application::FirmwareUpdateCheckCubit>()> firmwareUpdateCheck;
    std::function<std::shared_ptr<application::FirmwareUpdateCubit>()> firmwareUpdate;
    std::function<std::shared_ptr<application::DataPreloadingCubit>()> dataPreloading;
    std::function<std::shared_ptr<application::PasswordRequiresUpdateCubit>()> passwordCheck;
    std::function<std::shared_ptr<application::UserManagementCubit>()> userManagement;
    /// The backup offered before a migration.
    std::function<std::shared_ptr<application::BackupExportCubit>()> backupExport;
    /// Asks the session's physical-devices holder to load, unless it has
    /// loaded or is loading already (the menu bar's faulty-device indicator
    /// reads it).
    std::function<void()> loadPhysicalDevices;

    /// The logged-in user. Without one no step can go on, so the session
    /// ends instead of leaving the step waiting under its loader.
    std::optional<domain::User> userOrDisconnect() const
    {
        std::optional<domain::User> user = loggedInUser();
        if (!user) {
            disconnect();
        }
        return user;
    }
};

} // namespace orbilume::presentation
