/*
 * Runs a gateway inside the test process and builds the REST client stack against it, so tests
 * send real requests over loopback and then check what arrived. The in-class initialisers build
 * the stores, monitor and caller first; the constructor body then starts the gateway, trusts its
 * certificate and hands the caller the address and credentials. Calls go out through the caller,
 * are driven to their end by `run`, and can be read back with `requests`. A test has to check
 * `started` before it relies on any answer.
 */
#pragma once

// A stand-in gateway on its own loopback address with a REST caller, the
// system and network APIs pointed at it. Shared by the REST API and the
// connection adapter tests.

#include "gateway_stand_in.h"

#include "core/memory_shared_preferences.h"
#include "core/service_registry.h"
#include "infrastructure/rest_api/rest_api/network_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_caller/rest_caller.h"
#include "support/fake_clock.h"
#include "support/loopback_host.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <memory>

namespace orbilume::test {

inline const QString kStandInPassword = QStringLiteral("Stand-1n!pass");

/// A fresh loopback address per call, so that the gateway's fixed port stays
/// and parallel test programs do not meet.
inline QString nextStandInHost()
{
    return nextLoopbackHost();
}

struct GatewayFixture
{
    /// `trustStandIn` false leaves the stand-in's certificate untrusted.
    explicit GatewayFixture(tools::GatewayVariant variant = tools::GatewayVariant::wifi,
                            bool ethernet = true, bool trustStandIn = true)
        : host(nextStandInHost())
        , address(domain::IP(host), QStringLiteral("8443"))
    {
        tools::GatewayStandInOptions options;
        options.address = QHostAddress(host);
        options.password = kStandInPassword;
        options.variant = variant;
        options.ethernet = ethernet;
        standIn = std::make_unique<tools::GatewayStandIn>(options);
        QString error;
        // A failed start does not throw. It is logged and kept in `started`, and tests check that
        // with QVERIFY, which has to run in the test function itself to end it.
        started = standIn->start(&error);
        if (!started) {
            qWarning() << error;
        }
        if (trustStandIn) {
            // The trust entry pairs the host with the SHA-256 digest of the certificate and goes
            // into this fixture's own in-memory preferences.
            trustStore->trust(host, standIn->certificate().digest(QCryptographicHash::Sha256));
        }
        caller->updateConnectionParameters(address, domain::Password(kStandInPassword, false),
                                           domain::Username(QStringLiteral("administrator")));
    }

    /// The targets the stand-in received, without the signing parameters.
    QStringList requests() const
    {
        QStringList result;
        for (const auto &request : standIn->requestLog()) {
            QString target = QString::fromUtf8(request.target);
            // Everything from the hmac parameter on is cut, then the user name is removed:
            // "/rest/devices/lights?username=administrator&hmac=ab" becomes
            // "/rest/devices/lights".
            for (const char *parameter : {"&hmac=", "?hmac="}) {
                const qsizetype at = target.indexOf(QLatin1StringView(parameter));
                if (at >= 0) {
                    target.truncate(at);
                }
            }
            target.remove(QStringLiteral("?username=administrator"));
            target.remove(QStringLiteral("&username=administrator"));
            const qsizetype mac = target.indexOf(QStringLiteral("macAdr="));
            if (mac > 0) {
                // Cutting at `mac - 1` also drops the separator: "/rest?macAdr=x" becomes "/rest".
                target.truncate(mac - 1);
            }
            // `mid(1)` drops the leading slash, so an entry reads "GET rest/devices/lights".
            result.append(QString::fromLatin1(request.method) + u' ' + target.mid(1));
        }
        return result;
    }

    template<typename T>
    T run(QCoro::Task<T> task)
    {
        return runTask(std::move(task));
    }

    // Declaration order matters here. `address` is built from `host`, and the caller receives
    // `clock` and the address of `registry`. Members are destroyed in reverse, so the fixture
    // gives up its caller before those two go.
    QString host;
    domain::OrbilumeAddress address;
    bool started = false;
    std::unique_ptr<tools::GatewayStandIn> standIn;
    FakeClock clock;
    core::ServiceRegistry registry;
    std::shared_ptr<core::MemorySharedPreferences> preferences =
        std::make_shared<core::MemorySharedPreferences>();
    std::shared_ptr<infrastructure::PreferencesCertificateTrustStore> trustStore =
        std::make_shared<infrastructure::PreferencesCertificateTrustStore>(preferences);
    std::shared_ptr<infrastructure::CommunicationMonitor> monitor =
        std::make_shared<infrastructure::CommunicationMonitor>(clock);
    std::shared_ptr<infrastructure::ApiUtils> apiUtils =
        std::make_shared<infrastructure::ApiUtils>(monitor);
    std::shared_ptr<infrastructure::RestCaller> caller =
        std::make_shared<infrastructure::RestCaller>(
            std::make_shared<infrastructure::HttpClientProvider>(trustStore), monitor, apiUtils,
            clock, &registry);
    std::shared_ptr<infrastructure::SystemRestApi> systemApi =
        std::make_shared<infrastructure::SystemRestApi>(caller, apiUtils);
    std::shared_ptr<infrastructure::NetworkRestApi> networkApi =
        std::make_shared<infrastructure::NetworkRestApi>(caller, apiUtils);
};

} // namespace orbilume::test
