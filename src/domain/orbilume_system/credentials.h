#pragma once

#include "input_error.h"

#include <QString>

#include <array>
#include <optional>

namespace orbilume::domain {

/// A gateway user name: 1 to 15 lower-case ASCII letters.
class Username
{
public:
    /// Throws `InputError` (username slot) unless the text is valid.
    explicit Username(QString text);

    static InputErrorReason isValid(const QString &text);

    const QString &text() const { return m_text; }
    bool operator==(const Username &) const = default;

private:
    QString m_text;
};

/// A gateway password. Validated passwords have 8 to 40 UTF-16 code units
/// with a lower-case and an upper-case ASCII letter, an ASCII digit and a
/// character that is none of these, and neither begin nor end with white
/// space. Never printed or logged.
class Password
{
public:
    /// With `validate` true throws `InputError` (password slot) unless the
    /// text is valid; with false accepts any text.
    explicit Password(QString text, bool validate = true);

    static InputErrorReason isValid(const QString &text);

    const QString &text() const { return m_text; }
    bool isNotEmpty() const { return !m_text.isEmpty(); }
    bool operator==(const Password &) const = default;

private:
    QString m_text;
};

/// A dotted IPv4 address as typed: four decimal octets 0..255, a leading zero
/// accepted ("010").
class IP
{
public:
    /// Throws `InputError` (address slot) unless the text is valid.
    explicit IP(QString text);
    /// The empty placeholder of empty input fields.
    static IP withoutValidation();

    static InputErrorReason isIPValid(const QString &text);

    /// The four octets of a valid address text; nothing otherwise.
    static std::optional<std::array<int, 4>> octets(const QString &text);

    const QString &text() const { return m_text; }

    /// The address with every octet in plain decimal ("010" becomes "10"),
    /// so that no reader takes a leading zero for an octal number; the text
    /// unchanged when it is no valid address (the empty placeholder).
    QString normalized() const;

    bool operator==(const IP &) const = default;

private:
    struct Unchecked
    {
    };
    IP(QString text, Unchecked);
    QString m_text;
};

/// Result of checking a login form; the password is left to the gateway.
struct CredentialsValidation
{
    InputErrorReason addressValidation = InputErrorReason::none;
    InputErrorReason usernameValidation = InputErrorReason::none;
    InputErrorReason passwordValidation = InputErrorReason::none;

    /// The check of an address text and a user-name text.
    static CredentialsValidation check(const QString &ipText, const QString &usernameText);

    bool isValid() const
    {
        return addressValidation == InputErrorReason::none
               && usernameValidation == InputErrorReason::none
               && passwordValidation == InputErrorReason::none;
    }
    bool operator==(const CredentialsValidation &) const = default;
};

size_t qHash(const Username &value, size_t seed = 0);
size_t qHash(const IP &value, size_t seed = 0);

} // namespace orbilume::domain
