/*
 * Writes a login as text with the user name readable and the password masked before it is added.
 */
#include "user_credentials.h"

#include "domain/value_text.h"

namespace orbilume::domain {

QString UserCredentials::toString() const
{
    return detail::TextForm(QStringLiteral("UserCredentials"))
        .field("username", username)
        .field("password", detail::maskedText(password))
        .text();
}

} // namespace orbilume::domain
