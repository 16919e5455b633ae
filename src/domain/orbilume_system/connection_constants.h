#pragma once

#include "credentials.h"

#include <QString>

namespace orbilume::domain {

/// The factory defaults of a gateway. The factory password is configurable
/// (the program sets it from its settings at start); its documented default
/// is kept in exactly one place, connection_constants.cpp.
class ConnectionConstants
{
public:
    /// The gateway's own address on its hotspot, "192.168.193.1".
    static IP kDefaultIP();
    /// "8443".
    static QString defaultPort();
    /// "administrator".
    static QString defaultUsername();
    /// The administrator's factory password, not validated (it does not meet
    /// the password rule).
    static Password kDefaultPassword();
    /// Replaces the factory password for the rest of the run.
    static void setDefaultPassword(const Password &password);
    /// The documented default of the factory password.
    static Password documentedDefaultPassword();
};

} // namespace orbilume::domain
