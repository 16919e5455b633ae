#pragma once

// The portal stand-in on a loopback address of its own and the program's
// portal client pointed at it, for the tests of the portal's client side.

#include "portal_stand_in.h"

#include "infrastructure/cloud_portal/oauth2_rest_caller.h"
#include "support/fake_clock.h"
#include "support/loopback_host.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace orbilume::test::portal {

using namespace Qt::StringLiterals;
using infrastructure::CloudHttpClient;
using infrastructure::OAuth2RestCaller;

// Made up for this test; the real client is a deployment setting.
inline const QString kClientId = u"0123456789abcdef0123456789abcdef01234567"_s;
inline const QString kClientSecret = u"fedcba9876543210fedcba9876543210fedcba98"_s;
inline const QString kRedirect = u"orbilume://app/authorized"_s;
inline const QByteArray kArchive(70000, 'z');

struct Portal
{
    Portal()
    {
        tools::PortalStandInOptions options;
        options.address = QHostAddress(test::nextLoopbackHost());
        options.client = {kClientId, kClientSecret, kRedirect};
        options.firmware[u"ubzo"_s] = {"1.16.0", kArchive};
        standIn = std::make_unique<tools::PortalStandIn>(options);
        QString error;
        if (!standIn->start(&error)) {
            qFatal("portal stand-in: %s", qPrintable(error));
        }
        http = std::make_shared<CloudHttpClient>(clock,
                                                 QList<QSslCertificate>{standIn->certificate()});
        caller = makeCaller();
    }

    std::unique_ptr<OAuth2RestCaller> makeCaller()
    {
        return std::make_unique<OAuth2RestCaller>(
            infrastructure::RestQuentaOneUri(standIn->host(), standIn->host()),
            infrastructure::OAuth2ClientIdentity{kClientId, kClientSecret, kRedirect}, http, clock);
    }

    QString url(const QString &path) const { return u"https://"_s + standIn->host() + path; }

    /// What the browser does with the authorization address: the redirect link.
    QString browse(const QUrl &authorization)
    {
        auto sending = http->send({.url = authorization});
        const infrastructure::CloudAnswer answer = test::runTask(std::move(sending));
        return QString::fromUtf8(answer.header("Location"));
    }

    /// A whole sign-in; answers the redirect link it used.
    QString signIn()
    {
        const QString link = browse(caller->getAuthorizationUri());
        test::runTask(caller->extractAuthCodeAndLogin(link));
        return link;
    }

    QByteArray bearerOfLast(const QString &path) const
    {
        const auto requests = standIn->requestsTo(path);
        return requests.empty() ? QByteArray() : requests.back().header("authorization");
    }

    test::FakeClock clock;
    std::unique_ptr<tools::PortalStandIn> standIn;
    std::shared_ptr<CloudHttpClient> http;
    std::shared_ptr<OAuth2RestCaller> caller;
};

} // namespace orbilume::test::portal
