/*
 * Turns domain errors and validation results into localized text by switching on their enums. For
 * a session error, title and message are looked up separately, but both pass the same level check
 * first and then branch on the error group; only the communication group goes on to a table keyed
 * by error code. The input checks return an optional instead, where nullopt means there is nothing
 * to report. No state is kept, so the functions can be called in any order.
 */
#include "presentation/utils/error_content.h"

#include "l10n/app_localizations.h"

namespace orbilume::presentation {

using domain::CommunicationError;
using domain::ErrorGroup;
using domain::ErrorLevel;
using domain::InputErrorReason;

namespace {

// Gates the title and the message alike, so both stay empty for the other levels; a new level that
// should be visible has to be added here.
bool isShown(const domain::SessionError &error)
{
    return error.level == ErrorLevel::critical || error.level == ErrorLevel::warning;
}

// The codes are grouped differently here than in getCommunicationErrorMessage: missingInformation
// and badRequest have separate titles but share one message. A new code needs a case in both
// switches, or it gets the unknown-error text.
QString communicationTitle(CommunicationError error, const l10n::AppLocalizations &texts)
{
    switch (error) {
    case CommunicationError::crashed: return texts.error_dialog_title_orbilume_crashed();
    case CommunicationError::noAnswer:
    case CommunicationError::notFound: return texts.error_dialog_title_no_answer();
    case CommunicationError::invalidAnswer: return texts.error_dialog_title_answer_incorrect();
    case CommunicationError::missingInformation:
        return texts.error_dialog_title_request_argument_incorrect();
    case CommunicationError::badRequest: return texts.error_dialog_title_request_incorrect();
    case CommunicationError::configurationForbidden:
        return texts.error_dialog_title_configuration_incorrect();
    case CommunicationError::foreignConfiguration:
        return texts.error_snackbar_title_foreign_configuration();
    case CommunicationError::eventSocketLost: return texts.error_snackbar_title_event_socket_lost();
    default: return texts.error_dialog_title_unknown_error();
    }
}

} // namespace

QString ErrorContent::getErrorTitle(const domain::SessionError &error,
                                    const l10n::AppLocalizations &texts)
{
    if (!isShown(error)) {
        return {};
    }
    switch (error.group) {
    case ErrorGroup::communication:
        // The code is optional and tested before it is dereferenced. Without one the title falls
        // back to the unknown-error text, while getErrorMessage returns an empty string.
        return error.communicationError ? communicationTitle(*error.communicationError, texts)
                                        : texts.error_dialog_title_unknown_error();
    case ErrorGroup::connection: return texts.page_container_network_error_title();
    case ErrorGroup::firmware:
    case ErrorGroup::unknown: return texts.error_dialog_title_unknown_error();
    case ErrorGroup::none: return {};
    }
    // Reached only when the group matches none of the cases above.
    return {};
}

QString ErrorContent::getErrorMessage(const domain::SessionError &error,
                                      const l10n::AppLocalizations &texts)
{
    if (!isShown(error)) {
        return {};
    }
    switch (error.group) {
    case ErrorGroup::communication:
        return error.communicationError
                   ? getCommunicationErrorMessage(*error.communicationError, texts)
                   : QString();
    case ErrorGroup::connection: return texts.page_container_network_error_message();
    // Firmware and unknown errors have a title but no message, so a caller must cope with a title
    // alone.
    case ErrorGroup::firmware:
    case ErrorGroup::unknown:
    case ErrorGroup::none: return {};
    }
    return {};
}

QString ErrorContent::getCommunicationErrorMessage(CommunicationError communicationError,
                                                   const l10n::AppLocalizations &texts)
{
    switch (communicationError) {
    case CommunicationError::noAnswer:
    case CommunicationError::notFound: return texts.error_dialog_info_no_answer();
    case CommunicationError::invalidAnswer:
    case CommunicationError::configurationForbidden:
        return texts.error_dialog_info_configuration_incorrect();
    case CommunicationError::missingInformation:
    case CommunicationError::badRequest: return texts.error_dialog_info_request_incorrect();
    case CommunicationError::foreignConfiguration:
        return texts.error_snackbar_info_orbilume_foreign_configuration();
    case CommunicationError::eventSocketLost: return texts.error_snackbar_info_event_socket_lost();
    default: return texts.error_dialog_info_unknown_error();
    }
}

std::optional<QString>
ErrorContent::getPasswordErrorMessage(const domain::CredentialsValidation &validation,
                                      int waitSeconds, const l10n::AppLocalizations &texts)
{
    switch (validation.passwordValidation) {
    case InputErrorReason::tooShort: return texts.connection_modal_error_password_too_short();
    case InputErrorReason::empty: return texts.connection_modal_error_password_empty();
    case InputErrorReason::wrong:
        // Only a wait of 0 selects the wrong-credentials text; a wait of 30, for example, gives
        // the lock-out text with 30.
        return waitSeconds != 0 ? texts.dialog_timeout_text(waitSeconds)
                                : texts.dialog_wrong_password_or_username_text();
    case InputErrorReason::none: return std::nullopt;
    // These reasons have no password text of their own. They leave the switch for the general
    // message, because nullopt would read as an accepted password.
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
    // An empty address gets the same text as an invalid one, unlike an empty password, which has
    // its own.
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
    // A value that matches no case also ends here and shows no error, whereas the password and
    // address checks fall back to an unknown-error text.
    return std::nullopt;
}

} // namespace orbilume::presentation
