#pragma once

#include "application/session/orbilume_connection_state.h"

#include <QString>

#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The field messages of a login state: the connection page's form and both
/// login dialogs show a failed login this way, never in a dialog.
struct LoginMessages
{
    std::optional<QString> address;
    std::optional<QString> password;

    static LoginMessages of(const application::OrbilumeConnectionState &state,
                            const l10n::AppLocalizations &texts);

    bool operator==(const LoginMessages &) const = default;
};

} // namespace orbilume::presentation
