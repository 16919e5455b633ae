// The monitoring-cloud states the portal section shows, from the adapter's
// answers, and the connected gateway the activation registers.

#include "application/monitoring_cloud/monitoring_cloud_cubit.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"
#include "support/domain/fake_monitoring_cloud_access_adapter.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace orbilume;
using application::MonitoringCloudCubit;
using application::MonitoringCloudState;
using domain::MonitoringState;
using States = std::vector<MonitoringCloudState>;

// Drives MonitoringCloudCubit with a fake adapter whose answers are scripted and a service
// registry that holds the connected gateway. Fixture::run() awaits one operation and returns the
// states published meanwhile, so tests compare whole sequences and not just the last state.
// Activation takes the gateway from the registry and needs logIn() first; checking and
// deactivating work without it.
Q_DECLARE_METATYPE(MonitoringState)
Q_DECLARE_METATYPE(States)

namespace {

// Without an advertisement the gateway has no serial number, which is the case activation has to
// reject. With one, the name "hall" and the serial number are what the adapter is expected to
// receive.
domain::Orbilume gateway(bool advertised)
{
    using namespace domain;
    std::optional<OrbilumeAdvertisement> advertisement;
    if (advertised) {
        advertisement = OrbilumeAdvertisement(u"127.0.0.1"_s, u"a4:5e:60:0b:1c:ff"_s, u"OrbiLume"_s,
                                              u"a4:5e:60:0b:1c:ff"_s, u"hall"_s, Mode::master,
                                              ConfigStep::configFinished);
    }
    return Orbilume(OrbilumeAddress(IP(u"127.0.0.1"_s), u"8443"_s), Username(u"administrator"_s),
                    Password(u"Sess10n-pass!"_s, false), FirmwareVersion(),
                    std::move(advertisement), OrbilumeFeatures());
}

// The order of the members matters: they are initialised as declared, and the holder needs the
// registry and the adapter, the recorder the holder's stream. Moving one up would use a member
// before it exists.
struct Fixture
{
    Fixture()
        : cubit(std::make_unique<MonitoringCloudCubit>(adapter, registry))
        , recorder(cubit->stream())
    {}

    // The scope is pushed before the gateway is registered, so the gateway belongs to it and
    // disappears when the scope is dropped.
    void logIn(bool advertised = true)
    {
        registry.pushScope(u"loggedIn"_s);
        registry.registerSingleton(std::make_shared<domain::Orbilume>(gateway(advertised)));
    }

    States run(QCoro::Task<> task)
    {
        // Drops the states of earlier operations, so the result holds only those of this task.
        recorder.clear();
        test::runTask(std::move(task));
        // States may still be on their way to the recorder when the task ends.
        test::flushEvents();
        return recorder.values();
    }

    core::ServiceRegistry registry;
    std::shared_ptr<test::FakeMonitoringCloudAccessAdapter> adapter =
        std::make_shared<test::FakeMonitoringCloudAccessAdapter>();
    std::unique_ptr<MonitoringCloudCubit> cubit;
    test::StreamRecorder<MonitoringCloudState> recorder;
};

} // namespace

class TestMonitoringCloudCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aFreshHolderShowsInactive()
    {
        Fixture f;
        QCOMPARE(f.cubit->state(), MonitoringCloudState::inactive);
    }

    void eachAnswerHasItsState_data()
    {
        QTest::addColumn<MonitoringState>("answer");
        QTest::addColumn<MonitoringCloudState>("state");
        QTest::newRow("already registered") << MonitoringState::orbilumeAlreadyRegistered
                                            << MonitoringCloudState::alreadyRegistered;
        QTest::newRow("not registered")
            << MonitoringState::orbilumeNotRegistered << MonitoringCloudState::notRegistered;
        QTest::newRow("inactive") << MonitoringState::monitoringInactive
                                  << MonitoringCloudState::inactive;
        QTest::newRow("active") << MonitoringState::monitoringActive
                                << MonitoringCloudState::active;
        QTest::newRow("error") << MonitoringState::error << MonitoringCloudState::error;
    }

    void eachAnswerHasItsState()
    {
        QFETCH(MonitoringState, answer);
        QFETCH(MonitoringCloudState, state);
        // A check and a deactivation publish no intermediate state.
        const States direct{state};
        {
            Fixture f;
            f.adapter->current = answer;
            // In the inactive row the fresh holder already shows inactive, and one inactive state
            // is still expected on the stream.
            QCOMPARE(f.run(f.cubit->checkCurrentMonitoringState()), direct);
        }
        {
            Fixture f;
            f.adapter->deactivation = answer;
            QCOMPARE(f.run(f.cubit->deactivateMonitoring()), direct);
        }
        Fixture f;
        f.logIn();
        f.adapter->activation = answer;
        // Activation first publishes activating, whatever the answer turns out to be, so the page
        // can show progress.
        QCOMPARE(f.run(f.cubit->activateMonitoring()),
                 (States{MonitoringCloudState::activating, state}));
    }

    void activationRegistersTheConnectedGateway()
    {
        Fixture f;
        f.logIn();
        f.run(f.cubit->activateMonitoring());
        QCOMPARE(f.adapter->activations, QStringList{u"hall a4:5e:60:0b:1c:ff"_s});
    }

    void aGatewayWithoutSerialNumberCannotBeActivated()
    {
        Fixture f;
        f.logIn(false);
        QCOMPARE(f.run(f.cubit->activateMonitoring()),
                 (States{MonitoringCloudState::activating, MonitoringCloudState::error}));
        // The error comes from the holder itself: the adapter is not called with an incomplete
        // gateway.
        QVERIFY(f.adapter->activations.isEmpty());
    }

    void theStateOutlivesTheLogout()
    {
        Fixture f;
        f.logIn();
        f.run(f.cubit->activateMonitoring());
        // Removes the gateway from the registry. The holder is owned by the fixture and not by
        // that scope, so its last state remains.
        test::runTask(f.registry.dropScope());
        QCOMPARE(f.cubit->state(), MonitoringCloudState::active);
    }

    void releasedWhileTheActivationRuns()
    {
        Fixture f;
        f.logIn();
        f.adapter->hold = true;
        auto activating = f.cubit->activateMonitoring();
        // Lets the activation get as far as the held adapter call before the holder is destroyed.
        test::flushEvents();
        f.cubit.reset();
        f.adapter->release();
        // The answer arrives after the release, so the waiting caller gets an exception where a
        // living holder would have published a state.
        QVERIFY_THROWS_EXCEPTION(core::ObjectReleasedError, test::runTask(std::move(activating)));
    }
};

QTEST_GUILESS_MAIN(TestMonitoringCloudCubit)
#include "tst_monitoring_cloud_cubit.moc"
