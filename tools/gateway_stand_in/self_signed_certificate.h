#pragma once

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>

namespace orbilume::tools {

/// A certificate and its private key, made fresh for one run of the stand-in.
struct SelfSignedCertificate
{
    QSslCertificate certificate;
    QSslKey key;
};

/// Makes a self-signed P-256 certificate for `address` (as subject
/// alternative name), valid from yesterday for one year. Throws
/// std::runtime_error when OpenSSL fails.
SelfSignedCertificate makeSelfSignedCertificate(const QHostAddress &address);

} // namespace orbilume::tools
