/*
 * Checks MAC addresses and stores them as text. The public constructor upper-cases its input and
 * throws on malformed text, while withoutValidation() reaches the private constructor through the
 * tag type and skips the check. The hash uses the stored text, as equality does, so an address
 * kept in lower case is unequal to its upper-case form.
 */
#include "mac.h"

#include "domain/text_rules.h"

#include <QHashFunctions>

namespace orbilume::domain {

QString toString(MacErrorReason reason)
{
    switch (reason) {
    case MacErrorReason::empty: return QStringLiteral("MacErrorReason.empty");
    case MacErrorReason::invalid: return QStringLiteral("MacErrorReason.invalid");
    case MacErrorReason::none: return QStringLiteral("MacErrorReason.none");
    }
    return QStringLiteral("MacErrorReason.none");
}

MAC::MAC(const QString &text)
    : m_address(text.toUpper())
{
    if (isMacValid(text) != MacErrorReason::none) {
        throw MacValidationError();
    }
}

MAC::MAC(QString address, Unchecked)
    : m_address(std::move(address))
{}

MAC MAC::withoutValidation(const QString &text, bool keepCase)
{
    return MAC(keepCase ? text : text.toUpper(), Unchecked{});
}

MacErrorReason MAC::isMacValid(const QString &text)
{
    if (text.isEmpty()) {
        return MacErrorReason::empty;
    }
    constexpr qsizetype kLength = 17; // "AA:BB:CC:DD:EE:FF"
    if (text.size() != kLength) {
        return MacErrorReason::invalid;
    }
    for (qsizetype i = 0; i < kLength; ++i) {
        const char16_t c = text.at(i).unicode();
        // Indexes 2, 5, 8, 11 and 14 must hold a colon and the others a hexadecimal digit; the
        // length check above keeps at(i) in range.
        const bool ok = (i % 3 == 2) ? c == u':' : isAsciiHexDigit(c);
        if (!ok) {
            return MacErrorReason::invalid;
        }
    }
    return MacErrorReason::none;
}

size_t qHash(const MAC &mac, size_t seed)
{
    return qHash(mac.address(), seed);
}

} // namespace orbilume::domain
