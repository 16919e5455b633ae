/*
 * Turns the address list into a bracketed text and a hash, both following the order of the
 * entries; an empty list shows as `[]`.
 */
#include "ip_auto_complete_options.h"

#include "domain/value_text.h"

namespace orbilume::domain {

QString IpAutoCompleteOptions::toString() const
{
    return detail::TextForm(QStringLiteral("IpAutoCompleteOptions"))
        .field("options", QLatin1Char('[') + options.join(QStringLiteral(", ")) + QLatin1Char(']'))
        .text();
}

size_t qHash(const IpAutoCompleteOptions &value, size_t seed)
{
    return qHashRange(value.options.begin(), value.options.end(), seed);
}

} // namespace orbilume::domain
