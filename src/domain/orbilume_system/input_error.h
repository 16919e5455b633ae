#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace orbilume::domain {

/// Why a credential or address input was refused; `none` means accepted.
enum class InputErrorReason
{
    tooShort,
    tooLong,
    empty,
    invalid,
    wrong,
    none,
};

/// "InputErrorReason.<member>".
QString toString(InputErrorReason reason);

/// A refused login input. Each thrower fills exactly one reason slot; after a
/// rejected login `seconds` is the wait the gateway asks for.
class InputError : public std::exception
{
public:
    std::optional<InputErrorReason> address;
    std::optional<InputErrorReason> hostname;
    std::optional<InputErrorReason> username;
    std::optional<InputErrorReason> password;
    int seconds = 0;

    static InputError forAddress(InputErrorReason reason, int seconds = 0);
    static InputError forHostname(InputErrorReason reason);
    static InputError forUsername(InputErrorReason reason);
    static InputError forPassword(InputErrorReason reason, int seconds = 0);

    const char *what() const noexcept override { return "InputError"; }

    bool operator==(const InputError &other) const
    {
        return address == other.address && hostname == other.hostname && username == other.username
               && password == other.password && seconds == other.seconds;
    }
};

} // namespace orbilume::domain
