#pragma once

#include <QString>

#include <exception>

namespace orbilume::domain {

/// Why a login or a password change failed.
enum class ConnectionError
{
    wrongPassword,
    notFound,
    unknown
};

/// "ConnectionError.<member>".
QString toString(ConnectionError error);

/// A failed login or password change. `seconds` is the wait the gateway asks
/// for after refused credentials; 0 otherwise.
class ConnectionErrorException : public std::exception
{
public:
    explicit ConnectionErrorException(ConnectionError error, int seconds = 0)
        : error(error)
        , seconds(seconds)
    {}
    const char *what() const noexcept override;
    /// "ConnectionErrorException(ConnectionError.<member>, <seconds>)".
    QString toString() const;

    ConnectionError error;
    int seconds;
};

} // namespace orbilume::domain
