/*
 * Names the refusal reasons and builds InputError values. Each factory fills the slot of one input
 * and leaves the other slots empty, so a catcher can tell from the filled slot which input was
 * refused.
 */
#include "input_error.h"

namespace orbilume::domain {

QString toString(InputErrorReason reason)
{
    switch (reason) {
    case InputErrorReason::tooShort: return QStringLiteral("InputErrorReason.tooShort");
    case InputErrorReason::tooLong: return QStringLiteral("InputErrorReason.tooLong");
    case InputErrorReason::empty: return QStringLiteral("InputErrorReason.empty");
    case InputErrorReason::invalid: return QStringLiteral("InputErrorReason.invalid");
    case InputErrorReason::wrong: return QStringLiteral("InputErrorReason.wrong");
    case InputErrorReason::none: return QStringLiteral("InputErrorReason.none");
    }
    // Values outside the enum end up here and read as none.
    return QStringLiteral("InputErrorReason.none");
}

InputError InputError::forAddress(InputErrorReason reason, int seconds)
{
    InputError error;
    error.address = reason;
    // The wait is stored beside the reason; it stays 0 unless the caller passes one.
    error.seconds = seconds;
    return error;
}

InputError InputError::forHostname(InputErrorReason reason)
{
    InputError error;
    error.hostname = reason;
    return error;
}

InputError InputError::forUsername(InputErrorReason reason)
{
    InputError error;
    error.username = reason;
    return error;
}

InputError InputError::forPassword(InputErrorReason reason, int seconds)
{
    InputError error;
    error.password = reason;
    error.seconds = seconds;
    return error;
}

} // namespace orbilume::domain
