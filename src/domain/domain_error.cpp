/*
 * Turns a `DomainError` into text, as a `QString` for display or logging code and as a C string
 * for `what()`. The two switches are independent lists of the same members, so a new member needs
 * a case in both. Neither has a default label; a value without a case falls through to the return
 * after the switch.
 */
#include "domain_error.h"

namespace orbilume::domain {

QString toString(DomainError error)
{
    switch (error) {
    case DomainError::insufficientRights: return QStringLiteral("DomainError.insufficientRights");
    case DomainError::nameValidation: return QStringLiteral("DomainError.nameValidation");
    case DomainError::technicalError: return QStringLiteral("DomainError.technicalError");
    case DomainError::unknown: return QStringLiteral("DomainError.unknown");
    case DomainError::unsupported: return QStringLiteral("DomainError.unsupported");
    case DomainError::wrongConfiguration: return QStringLiteral("DomainError.wrongConfiguration");
    case DomainError::wrongObjectType: return QStringLiteral("DomainError.wrongObjectType");
    }
    // A value outside the named members reads the same as `unknown`.
    return QStringLiteral("DomainError.unknown");
}

const char *DomainErrorException::what() const noexcept
{
    // String literals live as long as the program, so the pointer outlasts the exception and
    // nothing here allocates or throws, as `noexcept` demands.
    switch (error) {
    case DomainError::insufficientRights:
        return "DomainErrorException(DomainError.insufficientRights)";
    case DomainError::nameValidation: return "DomainErrorException(DomainError.nameValidation)";
    case DomainError::technicalError: return "DomainErrorException(DomainError.technicalError)";
    case DomainError::unknown: return "DomainErrorException(DomainError.unknown)";
    case DomainError::unsupported: return "DomainErrorException(DomainError.unsupported)";
    case DomainError::wrongConfiguration:
        return "DomainErrorException(DomainError.wrongConfiguration)";
    case DomainError::wrongObjectType: return "DomainErrorException(DomainError.wrongObjectType)";
    }
    return "DomainErrorException";
}

} // namespace orbilume::domain
