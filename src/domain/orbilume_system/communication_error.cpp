/*
 * Turns communication errors, error groups and error levels into text made of the type name, a dot
 * and the member name. Each switch covers its enumerators without a default branch, and the return
 * after it answers for values outside them. A newly added enumerator needs its own case, or it
 * comes out as that fallback text.
 */
#include "communication_error.h"

namespace orbilume::domain {

QString toString(CommunicationError error)
{
    // The text depends on the member and not on its numeric value, so reordering the enumerators
    // leaves the results unchanged.
    switch (error) {
    case CommunicationError::foreignConfiguration:
        return QStringLiteral("CommunicationError.foreignConfiguration");
    case CommunicationError::noAnswer: return QStringLiteral("CommunicationError.noAnswer");
    case CommunicationError::crashed: return QStringLiteral("CommunicationError.crashed");
    case CommunicationError::insufficientRights:
        return QStringLiteral("CommunicationError.insufficientRights");
    case CommunicationError::notFound: return QStringLiteral("CommunicationError.notFound");
    case CommunicationError::badRequest: return QStringLiteral("CommunicationError.badRequest");
    case CommunicationError::requestError: return QStringLiteral("CommunicationError.requestError");
    case CommunicationError::invalidAnswer:
        return QStringLiteral("CommunicationError.invalidAnswer");
    case CommunicationError::configurationForbidden:
        return QStringLiteral("CommunicationError.configurationForbidden");
    case CommunicationError::technicalError:
        return QStringLiteral("CommunicationError.technicalError");
    case CommunicationError::missingInformation:
        return QStringLiteral("CommunicationError.missingInformation");
    // An ordinary member with its own text; it is not merged with unknown or with the fallback.
    case CommunicationError::none: return QStringLiteral("CommunicationError.none");
    case CommunicationError::unknown: return QStringLiteral("CommunicationError.unknown");
    case CommunicationError::eventSocketLost:
        return QStringLiteral("CommunicationError.eventSocketLost");
    }
    // A number outside the enumerators reads the same as a real unknown, so the text alone cannot
    // tell the two apart.
    return QStringLiteral("CommunicationError.unknown");
}

QString toString(ErrorGroup group)
{
    switch (group) {
    case ErrorGroup::none: return QStringLiteral("ErrorGroup.none");
    case ErrorGroup::firmware: return QStringLiteral("ErrorGroup.firmware");
    case ErrorGroup::communication: return QStringLiteral("ErrorGroup.communication");
    case ErrorGroup::connection: return QStringLiteral("ErrorGroup.connection");
    case ErrorGroup::unknown: return QStringLiteral("ErrorGroup.unknown");
    }
    // As with CommunicationError, a value outside the enumerators reads as unknown.
    return QStringLiteral("ErrorGroup.unknown");
}

QString toString(ErrorLevel level)
{
    switch (level) {
    case ErrorLevel::none: return QStringLiteral("ErrorLevel.none");
    case ErrorLevel::warning: return QStringLiteral("ErrorLevel.warning");
    case ErrorLevel::critical: return QStringLiteral("ErrorLevel.critical");
    }
    // ErrorLevel has no unknown member, so here a value outside the enumerators reads as none,
    // unlike in the two functions above.
    return QStringLiteral("ErrorLevel.none");
}

} // namespace orbilume::domain
