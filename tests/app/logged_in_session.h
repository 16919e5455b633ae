#pragma once

// The program's registry logged in as administrator to a stand-in gateway on
// its own loopback address: the session scope exactly as the program builds
// it, for tests of the session's holders against the stand-in's request log.

#include "app_test_environment.h"
#include "built_in_sites.h"
#include "gateway_stand_in.h"

#include "app/environment.h"
#include "application/session/orbilume_connection_cubit.h"
#include "application/session/startup/data_preloading_cubit.h"
#include "core/service_registry.h"
#include "infrastructure/rest_api/rest_caller/certificate_trust_store.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"
#include "support/fake_clock.h"
#include "support/loopback_host.h"
#include "support/run_task.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace orbilume::test {

inline const QString kAdministrator = QStringLiteral("administrator");
inline const QString kPassword = QStringLiteral("Stand-1n!pass");

/// The program's registry logged in as administrator to a stand-in gateway
/// of that edition that serves `site`.
struct Session
{
    /// Requests still on their way when a test ends finish against the
    /// clock they started with, so each session's clock lives to the end.
    static test::FakeClock &newClock()
    {
        static std::vector<std::unique_ptr<test::FakeClock>> clocks;
        return *clocks.emplace_back(std::make_unique<test::FakeClock>());
    }

    test::FakeClock &clock = newClock();
    QTemporaryDir dir;
    QString host = test::nextLoopbackHost();
    std::unique_ptr<tools::GatewayStandIn> standIn;
    core::ServiceRegistry registry;
    std::shared_ptr<application::OrbilumeConnectionCubit> login;

    explicit Session(nlohmann::ordered_json site,
                     tools::GatewayVariant variant = tools::GatewayVariant::wifi)
    {
        tools::GatewayStandInOptions options;
        options.variant = variant;
        options.address = QHostAddress(host);
        options.password = kPassword;
        options.fixture = std::move(site);
        options.variant = variant;
        standIn = std::make_unique<tools::GatewayStandIn>(options);
        QString error;
        if (!standIn->start(&error)) {
            qWarning() << error;
        }
        test::runTask(app::configureEnvironment(
            registry, test::testEnvironment(dir.filePath(QStringLiteral("prefs.ini")), &clock)));
        registry.get<infrastructure::CertificateTrustStore>()->trust(
            host, standIn->certificate().digest(QCryptographicHash::Sha256));
        login = registry.get<application::OrbilumeConnectionCubit>();
        test::runTask(login->connect(host, kPassword, kAdministrator));
    }

    ~Session()
    {
        if (login->state().kind() == application::OrbilumeConnectionState::Kind::authorized) {
            test::runTask(login->disconnect());
        }
        test::runTask(login->close());
        awaitPendingSave();
        test::flushEvents();
        standIn.reset();
    }

    /// The logout saves the configuration on its own, nobody awaiting it. A
    /// request made after the logout waits its turn behind that save: once
    /// it has its answer, the save has its answer too, and no reply is left
    /// on its way when the stand-in and the toolkit end (a reply that ends
    /// after the application object crashes in the network thread).
    void awaitPendingSave()
    {
        const auto caller = registry.get<infrastructure::IRestCaller>();
        if (!caller->connectionAddress()) {
            return;
        }
        try {
            test::runTask(caller->request(infrastructure::RequestType::get,
                                          QStringLiteral("rest/system/information")));
        } catch (const std::exception &) {
        }
    }

    bool loggedIn() const
    {
        return login->state().kind() == application::OrbilumeConnectionState::Kind::authorized;
    }

    /// `wallLimit`: a generated site of several times the reference size
    /// takes longer than a test's site.
    std::shared_ptr<application::DataPreloadingCubit>
    preload(std::chrono::milliseconds wallLimit = std::chrono::seconds(60))
    {
        auto preloading = registry.get<application::DataPreloadingCubit>();
        test::runTask(preloading->init(*login->state().user()), nullptr, wallLimit);
        return preloading;
    }

    /// The resources read since the log was last cleared, alone or within a
    /// batch: their paths without the query, a "?showChildren" kept.
    QStringList reads() const
    {
        QStringList paths;
        const auto add = [&paths](const QString &target) {
            const QString path = target.startsWith(u'/') ? target.mid(1) : target;
            paths.append(path.section(u'?', 0, 0)
                         + (path.contains(QStringLiteral("?showChildren"))
                                ? QStringLiteral("?showChildren")
                                : QString()));
        };
        for (const auto &request : standIn->requestLog()) {
            const QString target = QString::fromUtf8(request.target);
            if (request.method == "GET") {
                add(target);
            } else if (request.method == "POST" && target.startsWith(QStringLiteral("/rest?"))) {
                const auto batch = nlohmann::ordered_json::parse(request.body.toStdString());
                for (const auto &message : batch.at("messages")) {
                    if (message.at("action") == "GET") {
                        add(QString::fromStdString(message.at("url").get<std::string>()));
                    }
                }
            }
        }
        return paths;
    }

    template<typename T>
    std::shared_ptr<T> get()
    {
        return registry.get<T>();
    }
};

/// One write the stand-in logged: its method, its path without a leading
/// "/" and without the query, and its body.
struct LoggedWrite
{
    QString method;
    QString path;
    QString body;
};

/// The writes since the log was cleared, alone or within a batch (each of
/// its messages).
inline std::vector<LoggedWrite> loggedWrites(const tools::GatewayStandIn &standIn)
{
    std::vector<LoggedWrite> writes;
    const auto add = [&writes](const QString &method, QString target, QString body) {
        if (method == QStringLiteral("GET")) {
            return;
        }
        target = target.startsWith(u'/') ? target.mid(1) : target;
        writes.push_back({method, target.section(u'?', 0, 0), std::move(body)});
    };
    for (const auto &request : standIn.requestLog()) {
        const QString target = QString::fromUtf8(request.target);
        if (request.method == "POST" && target.startsWith(QStringLiteral("/rest?"))) {
            const auto batch = nlohmann::ordered_json::parse(request.body.toStdString());
            for (const auto &message : batch.at("messages")) {
                add(QString::fromStdString(message.at("action").get<std::string>()),
                    QString::fromStdString(message.at("url").get<std::string>()),
                    QString::fromStdString(message.value("body", std::string())));
            }
        } else {
            add(QString::fromLatin1(request.method), target, QString::fromUtf8(request.body));
        }
    }
    return writes;
}

/// The lighting site with sensors the program knows: its motion and light
/// sensors report themselves as identifiable ones.
inline nlohmann::ordered_json lightingSite()
{
    nlohmann::ordered_json site = tools::builtInSite(QStringLiteral("lighting"));
    const auto identifiable = [](nlohmann::ordered_json &sensor) {
        const std::string type = sensor.at("type").get<std::string>();
        sensor["type"] =
            type == "motionsensor" ? "identifiableMotionSensor" : "identifiableLightSensor";
    };
    for (auto &entry : site["rest/devices/controls/sensors"]["devices"]) {
        identifiable(entry);
    }
    identifiable(site["rest/devices/controls/sensors/21"]);
    identifiable(site["rest/devices/controls/sensors/22"]);
    return site;
}

} // namespace orbilume::test
