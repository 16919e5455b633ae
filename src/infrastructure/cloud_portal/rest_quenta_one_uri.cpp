/*
 * Builds the addresses by appending fixed paths to one of two bases, which the constructor makes
 * from the hosts. The sign-out lies under the account base, the sign-in, user status and firmware
 * addresses under the portal's. A firmware address also needs the segment of its edition; without
 * one it stays empty, which callers must check before they send a request.
 */
#include "rest_quenta_one_uri.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString kApi = u"api/v1"_s;

} // namespace

RestQuentaOneUri::RestQuentaOneUri(QString portalHost, QString accountHost)
    : m_portal(u"https://"_s + portalHost)
    , m_account(u"https://"_s + accountHost)
{}

QString RestQuentaOneUri::oauth2v2() const
{
    return m_portal + u"/oauth/v2"_s;
}

// The result already has a query, so further parameters must join it and not open a second one.
QString RestQuentaOneUri::authorizationEndpoint() const
{
    return oauth2v2() + u"/authorize"_s + u"?forcelogin=true"_s;
}

QString RestQuentaOneUri::tokenV2() const
{
    return oauth2v2() + u"/token"_s;
}

QString RestQuentaOneUri::userStatus() const
{
    return m_portal + u'/' + kApi + u"/user/status"_s;
}

QString RestQuentaOneUri::logoutEndpoint() const
{
    return m_account + u"/logout"_s;
}

QString RestQuentaOneUri::editionSegment(domain::FirmwareEdition edition)
{
    switch (edition) {
    case domain::FirmwareEdition::wifi: return u"ubzo"_s;
    case domain::FirmwareEdition::premium: return u"premium"_s;
    case domain::FirmwareEdition::unknown: return {};
    }
    return {};
}

QString RestQuentaOneUri::remoteFirmwareVersion(domain::FirmwareEdition edition) const
{
    const QString segment = editionSegment(edition);
    if (segment.isEmpty()) {
        return {};
    }
    // For Wi-Fi the path becomes "/api/v1/ubzo/firmware/version".
    return m_portal + u'/' + kApi + u'/' + segment + u'/' + u"firmware/version"_s;
}

QString RestQuentaOneUri::remoteFirmwareDownload(domain::FirmwareEdition edition) const
{
    const QString segment = editionSegment(edition);
    if (segment.isEmpty()) {
        return {};
    }
    return m_portal + u'/' + kApi + u'/' + segment + u'/' + u"firmware/version/download"_s;
}

} // namespace orbilume::infrastructure
