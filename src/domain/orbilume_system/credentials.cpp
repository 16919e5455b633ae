/*
 * Enforces the form of user names, passwords and IPv4 addresses when their objects are built. The
 * static checks return a reason, and the validating constructors throw the matching InputError
 * unless it is none; CredentialsValidation::check calls the checks directly and so collects
 * reasons without an exception. A Password built with validate set to false and the IP from
 * withoutValidation bypass the rules. The first failed test determines the reason.
 */
#include "credentials.h"

#include "domain/text_rules.h"

#include <QHashFunctions>
#include <QStringList>

namespace orbilume::domain {

namespace {

constexpr qsizetype kUsernameMaxLength = 15;
constexpr qsizetype kPasswordMinLength = 8;
constexpr qsizetype kPasswordMaxLength = 40;

} // namespace

Username::Username(QString text)
    : m_text(std::move(text))
{
    // Reads m_text because the parameter has already been moved from.
    if (const auto reason = isValid(m_text); reason != InputErrorReason::none) {
        throw InputError::forUsername(reason);
    }
}

InputErrorReason Username::isValid(const QString &text)
{
    if (text.isEmpty()) {
        return InputErrorReason::empty;
    }
    if (text.size() > kUsernameMaxLength) {
        return InputErrorReason::tooLong;
    }
    // Only the ASCII letters a to z pass, so "admin1" and "Admin" are both invalid.
    for (const QChar c : text) {
        if (!isAsciiLower(c.unicode())) {
            return InputErrorReason::invalid;
        }
    }
    return InputErrorReason::none;
}

Password::Password(QString text, bool validate)
    : m_text(std::move(text))
{
    // Without validation the text is kept exactly as given, even when empty.
    if (!validate) {
        return;
    }
    if (const auto reason = isValid(m_text); reason != InputErrorReason::none) {
        throw InputError::forPassword(reason);
    }
}

InputErrorReason Password::isValid(const QString &text)
{
    if (text.isEmpty()) {
        return InputErrorReason::empty;
    }
    // Lengths from 8 to 40 UTF-16 code units pass, both ends included.
    if (text.size() < kPasswordMinLength) {
        return InputErrorReason::tooShort;
    }
    if (text.size() > kPasswordMaxLength) {
        return InputErrorReason::tooLong;
    }
    // Neither the first nor the last code unit may be white space; a trailing
    // line break is white space too, so a pasted "secret\n" is refused.
    if (isPatternWhiteSpace(text.front().unicode()) || isPatternWhiteSpace(text.back().unicode())) {
        return InputErrorReason::invalid;
    }
    // The character classes are looked for on the first line only; the line
    // break that ends it counts as a special character.
    bool lower = false;
    bool upper = false;
    bool digit = false;
    bool special = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isAsciiLower(c)) {
            lower = true;
        } else if (isAsciiUpper(c)) {
            upper = true;
        } else if (isAsciiDigit(c)) {
            digit = true;
        } else {
            // Anything but an ASCII letter or digit lands here, including an inner space or "ä";
            // "Abcde 12" therefore meets all four classes.
            special = true;
        }
        // Tested after the classification so that the line break itself has been counted. Later
        // lines add nothing: "Abcdefg\n1" is refused because its digit comes after the break.
        if (isLineTerminator(c)) {
            break;
        }
    }
    return lower && upper && digit && special ? InputErrorReason::none : InputErrorReason::invalid;
}

IP::IP(QString text)
    : m_text(std::move(text))
{
    if (const auto reason = isIPValid(m_text); reason != InputErrorReason::none) {
        throw InputError::forAddress(reason);
    }
}

IP::IP(QString text, Unchecked)
    : m_text(std::move(text))
{}

IP IP::withoutValidation()
{
    return IP(QString(), Unchecked{});
}

std::optional<std::array<int, 4>> IP::octets(const QString &text)
{
    // Empty parts are kept by the split: "1..2.3" has four parts and fails on the empty one,
    // "1.2.3.4." has five and fails on the count.
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    std::array<int, 4> result{};
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts.at(i);
        // At most three digits keep the value at 999 or less, so the sum below cannot overflow.
        // Leading zeros are allowed and read as decimal: "010" is 10.
        if (part.isEmpty() || part.size() > 3) {
            return std::nullopt;
        }
        int value = 0;
        for (const QChar c : part) {
            if (!isAsciiDigit(c.unicode())) {
                return std::nullopt;
            }
            value = value * 10 + (c.unicode() - u'0');
        }
        if (value > 255) {
            return std::nullopt;
        }
        result[size_t(i)] = value;
    }
    return result;
}

InputErrorReason IP::isIPValid(const QString &text)
{
    if (text.isEmpty()) {
        return InputErrorReason::empty;
    }
    return octets(text) ? InputErrorReason::none : InputErrorReason::invalid;
}

QString IP::normalized() const
{
    const auto parts = octets(m_text);
    if (!parts) {
        return m_text;
    }
    return QStringLiteral("%1.%2.%3.%4")
        .arg((*parts)[0])
        .arg((*parts)[1])
        .arg((*parts)[2])
        .arg((*parts)[3]);
}

CredentialsValidation CredentialsValidation::check(const QString &ipText,
                                                   const QString &usernameText)
{
    CredentialsValidation result;
    result.addressValidation = IP::isIPValid(ipText);
    result.usernameValidation = Username::isValid(usernameText);
    // No password is passed in, so this none means that it was not checked.
    result.passwordValidation = InputErrorReason::none;
    return result;
}

size_t qHash(const Username &value, size_t seed)
{
    return qHash(value.text(), seed);
}

size_t qHash(const IP &value, size_t seed)
{
    return qHash(value.text(), seed);
}

} // namespace orbilume::domain
