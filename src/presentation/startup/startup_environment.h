#pragma once

#include "domain/orbilume_system/user.h"

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::application {
class PasswordRequiresUpdateCubit;
class UserManagementCubit;
} // namespace orbilume::application

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// What the elements of the startup steps take from the session: the texts,
/// the logged-in user, the way out (ending the session) and the state
/// holders each element makes for itself.
struct StartupEnvironment
{
    const l10n::AppLocalizations *texts = nullptr;
    std::function<std::optional<domain::User>()> loggedInUser;
    /// Ends the session; the connection page is shown again.
    std::function<void()> disconnect;
    std::function<std::shared_ptr<application::PasswordRequiresUpdateCubit>()> passwordCheck;
    std::function<std::shared_ptr<application::UserManagementCubit>()> userManagement;
};

} // namespace orbilume::presentation
