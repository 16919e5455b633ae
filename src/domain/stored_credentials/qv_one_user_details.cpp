/*
 * Builds the text form and the hash from the three fields by hand, so a new field has to be added
 * to both functions.
 */
#include "qv_one_user_details.h"

#include "domain/value_text.h"

namespace orbilume::domain {

QString QvOneUserDetails::toString() const
{
    return detail::TextForm(QStringLiteral("QvOneUserDetails"))
        .field("firstName", firstName)
        .field("lastName", lastName)
        .field("email", email)
        .text();
}

size_t qHash(const QvOneUserDetails &details, size_t seed)
{
    return detail::hashFields(seed, details.firstName, details.lastName, details.email);
}

} // namespace orbilume::domain
