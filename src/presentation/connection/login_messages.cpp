/*
 * Turns a login state into the texts under the address and password fields, where an empty
 * optional stands for no message.
 */
#include "presentation/connection/login_messages.h"

#include "l10n/app_localizations.h"
#include "presentation/utils/error_content.h"

namespace orbilume::presentation {

using Kind = application::OrbilumeConnectionState::Kind;

LoginMessages LoginMessages::of(const application::OrbilumeConnectionState &state,
                                const l10n::AppLocalizations &texts)
{
    switch (state.kind()) {
    case Kind::unauthorized: {
        // Without a validation there is nothing to explain, so both fields stay clear; the check
        // also guards the dereference below.
        if (!state.validation()) {
            return {};
        }
        const domain::CredentialsValidation &validation = *state.validation();
        return {ErrorContent::getIPErrorMessage(validation, texts),
                ErrorContent::getPasswordErrorMessage(validation, state.authTimeout(), texts)};
    }
    case Kind::notAllowed: return {std::nullopt, texts.connection_refused_updating()};
    case Kind::error:
        // Whatever the connection error.
        return {std::nullopt, texts.connection_modal_error_unknown()};
    // Nothing to report while a login runs or after it succeeded: both end in the empty result.
    case Kind::checking:
    case Kind::authorized: break;
    }
    return {};
}

} // namespace orbilume::presentation
