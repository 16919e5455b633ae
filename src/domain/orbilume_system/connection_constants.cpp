/*
 * Provides the factory defaults and holds one replaceable factory password for the whole process.
 * The password is looked up on every call, so a replacement affects later calls but not copies
 * already handed out.
 */
#include "connection_constants.h"

#include <optional>

namespace orbilume::domain {

namespace {

std::optional<Password> &configuredPassword()
{
    static std::optional<Password> password;
    return password;
}

} // namespace

IP ConnectionConstants::kDefaultIP()
{
    return IP(QStringLiteral("192.168.193.1"));
}

QString ConnectionConstants::defaultPort()
{
    return QStringLiteral("8443");
}

QString ConnectionConstants::defaultUsername()
{
    return QStringLiteral("administrator");
}

Password ConnectionConstants::documentedDefaultPassword()
{
    // False skips the password rule; with validation the constructor would throw.
    return Password(QStringLiteral("pemartic"), false);
}

Password ConnectionConstants::kDefaultPassword()
{
    return configuredPassword().value_or(documentedDefaultPassword());
}

void ConnectionConstants::setDefaultPassword(const Password &password)
{
    // Even a password with an empty text counts as set and hides the documented default.
    configuredPassword() = password;
}

} // namespace orbilume::domain
