#pragma once

#include "credentials.h"

#include <QString>
#include <QUrl>

namespace orbilume::domain {

/// Where the gateway is reached: its IP and port (always "8443").
class OrbilumeAddress
{
public:
    OrbilumeAddress(IP ip, QString port);

    const IP &ip() const { return m_ip; }
    const QString &port() const { return m_port; }

    /// The base URL every REST path is appended to: "https://" + IP + ":" +
    /// port + "/". The IP is written with plain decimal octets ("010" as
    /// "10"): URL parsers may read an octet with a leading zero as octal and
    /// so reach another host than the one the user typed.
    QString toUrlString() const;
    QUrl toUrl() const;

    /// The login-form check of this address with a user-name text.
    CredentialsValidation validate(const QString &usernameText) const
    {
        return CredentialsValidation::check(m_ip.text(), usernameText);
    }

    bool operator==(const OrbilumeAddress &) const = default;

private:
    IP m_ip;
    QString m_port;
};

size_t qHash(const OrbilumeAddress &address, size_t seed = 0);

} // namespace orbilume::domain
