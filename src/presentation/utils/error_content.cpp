#include "presentation/utils/error_content.h"

#include "l10n/app_localizations.h"

namespace orbilume::presentation {

using domain::InputErrorReason;

std::optional<QString>
ErrorContent::getPasswordErrorMessage(const domain::CredentialsValidation &validation,
                                      int waitSeconds, const l10n::AppLocalizations &texts)
{
    switch (validation.passwordValidation) {
    case InputErrorReason::tooShort: return texts.connection_modal_error_password_too_short();
    case InputErrorReason::empty: return texts.connection_modal_error_password_empty();
    case InputErrorReason::wrong:
        return waitSeconds != 0 ? texts.dialog_timeout_text(waitSeconds)
                                : texts.dialog_wrong_password_or_username_text();
    case InputErrorReason::none: return std::nullopt;
    case InputErrorReason::tooLong:
    case InputErrorReason::invalid: break;
    }
    return texts.connection_modal_error_unknown();
}

std::optional<QString>
ErrorContent::getIPErrorMessage(const domain::CredentialsValidation &validation,
                                const l10n::AppLocalizations &texts)
{
    switch (validation.addressValidation) {
    case InputErrorReason::invalid:
    case InputErrorReason::empty: return texts.manual_connection_modal_error_ip_invalid();
    case InputErrorReason::wrong: return texts.manual_connection_modal_error_wrong_credentials();
    case InputErrorReason::none: return std::nullopt;
    case InputErrorReason::tooShort:
    case InputErrorReason::tooLong: break;
    }
    return texts.connection_modal_error_unknown();
}

std::optional<QString> getNameValidityErrorMessage(domain::NameValidity validity,
                                                   const l10n::AppLocalizations &texts)
{
    switch (validity) {
    case domain::NameValidity::empty: return texts.simple_text_constant_error_empty_name();
    case domain::NameValidity::tooLong: return texts.simple_text_constant_error_name_too_long();
    case domain::NameValidity::forbiddenCharacters:
        return texts.simple_text_constant_forbidden_special_characters();
    case domain::NameValidity::nameAlreadyExists:
        return texts.simple_text_constant_name_already_exists();
    case domain::NameValidity::initial:
    case domain::NameValidity::allowed: break;
    }
    return std::nullopt;
}

} // namespace orbilume::presentation
