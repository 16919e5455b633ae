// The monitoring cloud against the gateway stand-in (its cloud settings) and
// the portal stand-in (the portal's token exchange and the cloud's
// registration), with the secure store in memory.

#include "infrastructure/cloud_portal/portal_fixture.h"
#include "infrastructure/monitoring_cloud/rest_monitoring_cloud_access_adapter.h"
#include "infrastructure/rest_api/gateway_fixture.h"
#include "support/domain/fake_secure_storage.h"
#include "support/stream_recorder.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace orbilume;
using domain::MonitoringState;
using Json = nlohmann::ordered_json;

namespace {

const QString kCloud = u"rest/system/cloud"_s;

// Members are destroyed in reverse order, so the adapter, declared last, goes before the storage,
// gateway and portal it was built from. Keep it last when adding members.
struct Monitoring
{
    Monitoring()
        : serial(tools::GatewayStandIn::serialNumber(tools::GatewayVariant::wifi))
    {
        // Built in the body and not in the initializer list, since makeAdapter() reads the
        // storage, which is initialized after the serial.
        adapter = makeAdapter();
    }

    std::unique_ptr<infrastructure::RestMonitoringCloudAccessAdapter> makeAdapter()
    {
        return std::make_unique<infrastructure::RestMonitoringCloudAccessAdapter>(
            portal.caller, gateway.caller, std::make_shared<infrastructure::TokenHandler>(storage),
            std::make_shared<infrastructure::CloudHttpClient>(
                portal.clock, QList<QSslCertificate>{portal.standIn->certificate()}),
            portal.standIn->host());
    }

    /// The user signs in to the portal; the tokens are stored.
    void signIn()
    {
        // The sign-in has to come first: it gives the caller the tokens that the next line copies
        // into the storage.
        portal.signIn();
        storage->tokens = portal.caller->getAccessAndRefreshToken();
    }

    MonitoringState activate()
    {
        return test::runTask(adapter->activateMonitoring(u"orbilume-hall"_s, serial));
    }

    // Gives a null Json when the gateway holds no such resource, so callers that may meet this
    // case check for an object or compare whole values.
    Json cloudSettings() const { return gateway.standIn->resource(kCloud).value_or(Json()); }

    /// Cloud settings as a gateway registered with this cloud keeps them.
    Json registered(bool active) const
    {
        // The address is the bare host: QUrl drops a port, so "localhost:4443" would become
        // "localhost". The password "pw" is a marker by which a test can tell kept credentials
        // from newly issued ones.
        return Json{
            {"eventSupport", {{"active", true}}},
            {"networkSettings",
             {{"address", QUrl(u"https://"_s + portal.standIn->host()).host().toStdString()},
              {"auth", {{"active", active}, {"password", "pw"}, {"user", serial.toStdString()}}},
              {"lastErrorCode", ""},
              {"mode", "Manual"},
              {"port", 8883},
              {"protocol", "Tls"}}},
            {"pushMode",
             {{"active", true},
              {"compressionLevel", 0},
              {"differenceMode", false},
              {"interval", {{"maximum", 3600}, {"minimum", 60}, {"value", 120}}},
              {"lastPushSuccessTime", ""},
              {"lastPushSuccessful", true}}},
        };
    }

    test::portal::Portal portal;
    test::GatewayFixture gateway;
    QString serial;
    std::shared_ptr<test::FakeSecureStorage> storage = std::make_shared<test::FakeSecureStorage>();
    std::unique_ptr<infrastructure::RestMonitoringCloudAccessAdapter> adapter;
};

} // namespace

// Lets the enum travel through the test tables' columns and QFETCH. It has to stand at global
// scope, ahead of the tables that use it.
Q_DECLARE_METATYPE(MonitoringState)

class TestRestMonitoringCloudAccessAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registrationWritesTheCloudsCredentialsIntoTheGateway()
    {
        Monitoring m;
        QVERIFY(m.gateway.started);
        m.signIn();
        QCOMPARE(test::runTask(m.adapter->getCurrentMonitoringState()),
                 MonitoringState::orbilumeNotRegistered);

        QCOMPARE(m.activate(), MonitoringState::monitoringActive);
        QVERIFY(m.portal.standIn->isRegistered(m.serial));
        const Json network = m.cloudSettings()["networkSettings"];
        QCOMPARE(network["auth"]["password"].get<std::string>(),
                 m.portal.standIn->registrationPassword(m.serial).toStdString());
        QCOMPARE(network["auth"]["user"].get<std::string>(), m.serial.toStdString());
        QCOMPARE(network["mode"].get<std::string>(), "Manual");
        QCOMPARE(m.cloudSettings()["pushMode"]["interval"]["value"].get<int>(), 120);
        QCOMPARE(test::runTask(m.adapter->getCurrentMonitoringState()),
                 MonitoringState::monitoringActive);

        // The registration carried the exchanged token, which was stored;
        // the portal client kept the portal's own token.
        QVERIFY(m.storage->monitoringToken && !m.storage->monitoringToken->isEmpty());
        const QString registration =
            u"/api/quenta-cloud-business-service/orbilume/%1/register"_s.arg(m.serial);
        QCOMPARE(m.portal.bearerOfLast(registration),
                 "Bearer " + m.storage->monitoringToken->toUtf8());
        QVERIFY(m.portal.caller->getAccessAndRefreshToken().accessToken
                != *m.storage->monitoringToken);
        // A request with the portal caller after the exchange still gets 200, so the activation
        // did not cost the user the portal session.
        auto status = m.portal.caller->request(infrastructure::RequestType::get,
                                               m.portal.url(u"/api/v1/user/status"_s));
        QCOMPARE(test::runTask(std::move(status)).statusCode, 200);
    }

    // The setUp strings are keys for the branches in activationOutcomes(). "inactive" and "active"
    // have no branch of their own and share the last one.
    void activationOutcomes_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<MonitoringState>("expected");
        QTest::newRow("the cloud knows the gateway")
            << u"registered"_s << MonitoringState::orbilumeAlreadyRegistered;
        QTest::newRow("the cloud fails") << u"cloud 500"_s << MonitoringState::error;
        QTest::newRow("no portal sign-in") << u"signed out"_s << MonitoringState::error;
        QTest::newRow("the token exchange is refused")
            << u"exchange 401"_s << MonitoringState::error;
        QTest::newRow("the gateway refuses the credentials")
            << u"gateway put 500"_s << MonitoringState::error;
        QTest::newRow("registered, pushing off: switched on again")
            << u"inactive"_s << MonitoringState::monitoringActive;
        QTest::newRow("active already") << u"active"_s << MonitoringState::error;
    }

    void activationOutcomes()
    {
        QFETCH(QString, setUp);
        QFETCH(MonitoringState, expected);
        Monitoring m;
        m.signIn();
        const QString prefix = u"/api/quenta-cloud-business-service/"_s;
        if (setUp == u"registered"_s) {
            m.portal.standIn->addRegistration(m.serial);
        } else if (setUp == u"cloud 500"_s) {
            m.portal.standIn->setStatusOverride(prefix + u"orbilume/%1/register"_s.arg(m.serial),
                                                500);
        } else if (setUp == u"signed out"_s) {
            // Clears only the stored tokens; the portal caller itself stays signed in. The adapter
            // must therefore fail for want of stored tokens.
            m.storage->tokens.reset();
        } else if (setUp == u"exchange 401"_s) {
            m.portal.standIn->setStatusOverride(prefix + u"token/exchange"_s, 401);
        } else if (setUp == u"gateway put 500"_s) {
            // Limited to PUT, so the gateway's other requests still work and the failure comes
            // only when the settings are written.
            m.gateway.standIn->setStatusOverride(kCloud, 500, {}, "PUT");
        } else {
            // For "inactive" this stores auth.active as false, and activation has to turn it to
            // true. For "active" it is true already, and activation reports an error.
            m.gateway.standIn->setResource(kCloud, m.registered(setUp == u"active"_s));
        }
        // Taken after the setup and before the activation, so that the comparison below sees only
        // what the adapter changed.
        const Json before = m.cloudSettings();
        QCOMPARE(m.activate(), expected);
        if (expected == MonitoringState::monitoringActive) {
            QVERIFY(m.cloudSettings()["networkSettings"]["auth"]["active"] == Json(true));
            // Only the "inactive" row gets here. The password is still "pw", so activation
            // switched the existing registration on and did not replace its credentials.
            QVERIFY(m.cloudSettings()["networkSettings"]["auth"]["password"] == Json("pw"));
        } else {
            // Nothing half-written into the gateway.
            QVERIFY(m.cloudSettings() == before);
        }
    }

    void aFailingConnectionCheckIsNoSessionError()
    {
        Monitoring m;
        m.signIn();
        m.gateway.standIn->setStatusOverride(kCloud, 500, {}, "POST");
        // Has to listen before the activation starts, or an error sent during it could be missed.
        test::StreamRecorder<domain::CommunicationError> errors(
            m.gateway.monitor->communicationError());
        QCOMPARE(m.activate(), MonitoringState::error);
        QVERIFY(errors.values().empty());
        // The failed POST to the gateway ends the activation before the cloud registers anything,
        // so no registration is left without its credentials in the gateway.
        QVERIFY(!m.portal.standIn->isRegistered(m.serial));
    }

    void statesFromTheCloudSettings_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<MonitoringState>("expected");
        QTest::newRow("registered, mode without Manual") << u"mode"_s << MonitoringState::error;
        QTest::newRow("a key missing") << u"missing"_s << MonitoringState::error;
        QTest::newRow("a value of another type") << u"type"_s << MonitoringState::error;
        QTest::newRow("another cloud") << u"address"_s << MonitoringState::error;
        QTest::newRow("registered, pushing off") << u"off"_s << MonitoringState::monitoringInactive;
        QTest::newRow("the gateway fails") << u"500"_s << MonitoringState::error;
    }

    void statesFromTheCloudSettings()
    {
        QFETCH(QString, change);
        QFETCH(MonitoringState, expected);
        Monitoring m;
        // Every row starts from complete settings and departs from them in one point, so the
        // expected state can be traced to that point. Only "off" changes the active flag.
        Json settings = m.registered(change != u"off"_s);
        if (change == u"mode"_s) {
            settings["networkSettings"]["mode"] = "Automatic";
        } else if (change == u"missing"_s) {
            settings["pushMode"].erase("lastPushSuccessTime");
        } else if (change == u"type"_s) {
            // The same digits, but as a string where the settings otherwise hold the number 8883:
            // the type alone makes the state an error.
            settings["networkSettings"]["port"] = "8883";
        } else if (change == u"address"_s) {
            settings["networkSettings"]["address"] = "cloud.elsewhere.example";
        } else if (change == u"500"_s) {
            // Given without a method, unlike the PUT and POST overrides elsewhere. The settings
            // are stored all the same, so the error comes from the failing answer and not from
            // their absence.
            m.gateway.standIn->setStatusOverride(kCloud, 500);
        }
        m.gateway.standIn->setResource(kCloud, settings);
        QCOMPARE(test::runTask(m.adapter->getCurrentMonitoringState()), expected);
    }

    void deactivation_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<MonitoringState>("expected");
        // The auth.active flag expected in the gateway afterwards. When the gateway refuses the
        // write it stays true, and the adapter reports monitoringActive to match.
        QTest::addColumn<bool>("pushing");
        QTest::newRow("active") << u"active"_s << MonitoringState::monitoringInactive << false;
        QTest::newRow("the gateway refuses")
            << u"refused"_s << MonitoringState::monitoringActive << true;
        QTest::newRow("not active") << u"inactive"_s << MonitoringState::error << false;
        QTest::newRow("not registered") << u"none"_s << MonitoringState::error << false;
    }

    void deactivation()
    {
        QFETCH(QString, setUp);
        QFETCH(MonitoringState, expected);
        QFETCH(bool, pushing);
        Monitoring m;
        if (setUp != u"none"_s) {
            m.gateway.standIn->setResource(kCloud, m.registered(setUp != u"inactive"_s));
        }
        if (setUp == u"refused"_s) {
            m.gateway.standIn->setStatusOverride(kCloud, 500, {}, "PUT");
        }
        QCOMPARE(test::runTask(m.adapter->deactivateMonitoring()), expected);
        const Json settings = m.cloudSettings();
        // With "none" the settings may be null, and value() throws on anything but an object, so
        // the type is checked first. Missing settings or a missing path count as not pushing.
        const Json auth =
            settings.is_object()
                ? settings.value(Json::json_pointer("/networkSettings/auth/active"), Json(false))
                : Json(false);
        QVERIFY(auth == Json(pushing));
    }

    void releasedInTheMiddleOfTheActivation()
    {
        Monitoring m;
        m.signIn();
        // Silenced only after signIn(), which needs the portal's answers.
        m.portal.standIn->setSilent(true);
        auto activating = m.adapter->activateMonitoring(u"orbilume-hall"_s, m.serial);
        // The renewal of the portal's token waits for the silent portal.
        test::flushEvents();
        // Destroys the adapter while its task is still waiting; the test holds the task itself, so
        // it outlives the adapter.
        m.adapter.reset();
        // The abandoned task must end with ObjectReleasedError, neither hanging nor returning a
        // state. The portal's clock is handed to runTask for the wait.
        QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError,
                                 test::runTask(std::move(activating), &m.portal.clock));
        QVERIFY(!m.portal.standIn->isRegistered(m.serial));
    }
};

// Runs the tests with a core application only, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRestMonitoringCloudAccessAdapter)
#include "tst_rest_monitoring_cloud_access_adapter.moc"
