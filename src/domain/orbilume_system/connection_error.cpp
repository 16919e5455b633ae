/*
 * Gives login and password-change errors their text forms.
 */
#include "connection_error.h"

using namespace Qt::StringLiterals;

namespace orbilume::domain {

QString toString(ConnectionError error)
{
    switch (error) {
    case ConnectionError::wrongPassword: return u"ConnectionError.wrongPassword"_s;
    case ConnectionError::notFound: return u"ConnectionError.notFound"_s;
    case ConnectionError::unknown: return u"ConnectionError.unknown"_s;
    }
    // A value outside the enumerators gives a null string.
    return {};
}

const char *ConnectionErrorException::what() const noexcept
{
    return "ConnectionErrorException";
}

QString ConnectionErrorException::toString() const
{
    // The domain:: qualifier is needed because the member toString hides the free function of the
    // same name.
    return u"ConnectionErrorException(%1, %2)"_s.arg(domain::toString(error)).arg(seconds);
}

} // namespace orbilume::domain
