#pragma once

#include <QString>

#include <exception>

namespace orbilume::domain {

/// Result of the MAC check; `none` means valid.
enum class MacErrorReason
{
    empty,
    invalid,
    none,
};

/// "MacErrorReason.<member>".
QString toString(MacErrorReason reason);

/// Thrown by the validating `MAC` constructor; carries no data.
class MacValidationError : public std::exception
{
public:
    const char *what() const noexcept override { return "MacValidationError"; }
};

/// A MAC address: six pairs of hexadecimal digits separated by colons.
class MAC
{
public:
    /// Throws `MacValidationError` unless the text is valid; stores it upper-cased.
    explicit MAC(const QString &text);
    /// No check; upper-cases the text unless `keepCase` is true.
    static MAC withoutValidation(const QString &text, bool keepCase = false);

    static MacErrorReason isMacValid(const QString &text);

    const QString &address() const { return m_address; }
    bool operator==(const MAC &) const = default;

private:
    struct Unchecked
    {
    };
    MAC(QString address, Unchecked);
    QString m_address;
};

size_t qHash(const MAC &mac, size_t seed = 0);

} // namespace orbilume::domain
