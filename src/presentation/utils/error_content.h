#pragma once

#include "domain/name.h"
#include "domain/orbilume_system/communication_error.h"
#include "domain/orbilume_system/credentials.h"

#include <QString>

#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The messages of the login form's checks, and the title and message of a
/// session error (both empty for an error that shows nothing).
struct ErrorContent
{
    static QString getErrorTitle(const domain::SessionError &error,
                                 const l10n::AppLocalizations &texts);
    static QString getErrorMessage(const domain::SessionError &error,
                                   const l10n::AppLocalizations &texts);
    /// The message part of a communication error.
    static QString getCommunicationErrorMessage(domain::CommunicationError communicationError,
                                                const l10n::AppLocalizations &texts);

    /// The password message, or none when the password was accepted. A
    /// wrong password with a wait shows the lock-out text with the seconds.
    static std::optional<QString>
    getPasswordErrorMessage(const domain::CredentialsValidation &validation, int waitSeconds,
                            const l10n::AppLocalizations &texts);

    /// The address message, or none when the address was accepted.
    static std::optional<QString> getIPErrorMessage(const domain::CredentialsValidation &validation,
                                                    const l10n::AppLocalizations &texts);
};

/// The message of a name check, or none for an allowed (or unchecked) name.
std::optional<QString> getNameValidityErrorMessage(domain::NameValidity validity,
                                                   const l10n::AppLocalizations &texts);

} // namespace orbilume::presentation
