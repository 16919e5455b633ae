/*
 * Fires update events on a bus and checks the state in which GetOrbilumeCubit ends up. Each row of
 * the table brings a function that fires and the expected state, while one shared body builds the
 * bus, the registry and the cubit. Start and finish events count only when they concern the
 * gateway, but a failed group update is reported as well. A finish is just a signal: the gateway
 * shown is then read from the registry. A closed cubit must ignore the bus.
 */
#include "application/gateway/get_orbilume_cubit.h"
#include "application/utils/update_state.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/groups/group.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::GetOrbilumeCubit;
using application::GetOrbilumeState;
using application::GetOrbilumeStatus;
using domain::DomainError;
using domain::Orbilume;

namespace {

// Two gateways made here differ in the hostname alone, which is how the table tells the one from
// the event apart from the registered one.
Orbilume gateway(const QString &hostname)
{
    return Orbilume(
        domain::OrbilumeAddress(domain::IP(u"127.0.0.1"_s), u"8443"_s),
        domain::Username(u"administrator"_s), domain::Password(u"Sess10n-pass!"_s, false),
        domain::FirmwareVersion(domain::FirmwareEdition::wifi, 1, 15, 1, 0, std::nullopt, {}),
        std::nullopt, {}, hostname);
}

using Fire = std::function<void(core::EventBus &)>;

} // namespace

class TstGetOrbilumeCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheUpdates_data()
    {
        // The column holds code and not an event, because the events are of different types and
        // some rows fire two in a row.
        QTest::addColumn<Fire>("fire");
        QTest::addColumn<GetOrbilumeState>("state");
        QTest::newRow("gateway update starts") << Fire([](core::EventBus &bus) {
            bus.fire(application::UpdateInProgress<Orbilume>({}));
        }) << GetOrbilumeState::loadingOrbilume();
        // The event carries "old" while the registry holds "hall". Expecting "hall" proves that
        // the content of the event is not used.
        QTest::newRow("gateway update done: the registered gateway")
            << Fire([](core::EventBus &bus) {
                   bus.fire(application::UpdateInProgress<Orbilume>({}));
                   bus.fire(application::UpdateFinished<Orbilume>({gateway(u"old"_s)}));
               })
            << GetOrbilumeState::orbilumeAvailable({gateway(u"hall"_s)});
        // No start event comes first, so a failure is accepted straight from the initial state.
        QTest::newRow("gateway update failed") << Fire([](core::EventBus &bus) {
            bus.fire(application::UpdateFailure<Orbilume>(DomainError::insufficientRights));
        }) << GetOrbilumeState::failed(DomainError::insufficientRights);
        QTest::newRow("a failed update of anything else") << Fire([](core::EventBus &bus) {
            bus.fire(application::UpdateFailure<domain::Group>(DomainError::technicalError));
        }) << GetOrbilumeState::failed(DomainError::technicalError);
        // The same two events would lead to loading and then to an available gateway if they were
        // about the gateway; for a group the state stays initial.
        QTest::newRow("progress of other objects is ignored") << Fire([](core::EventBus &bus) {
            bus.fire(application::UpdateInProgress<domain::Group>({}));
            bus.fire(application::UpdateFinished<domain::Group>({}));
        }) << GetOrbilumeState::initial();
    }
    void followsTheUpdates()
    {
        QFETCH(Fire, fire);
        QFETCH(GetOrbilumeState, state);
        core::EventBus bus;
        core::ServiceRegistry registry;
        // Registered before the cubit is built and before anything is fired, so the finish event
        // finds it.
        registry.registerSingleton(std::make_shared<Orbilume>(gateway(u"hall"_s)));
        // Needs no call to begin listening, but has to exist before the events are fired.
        GetOrbilumeCubit cubit(bus, registry);

        fire(bus);
        // The events are delivered through the event loop, so the state is compared only after
        // this pass.
        test::flushEvents();

        QCOMPARE(cubit.state(), state);
        test::runTask(cubit.close());
    }

    void closedHolderHearsNothing()
    {
        core::EventBus bus;
        core::ServiceRegistry registry;
        test::LogCapture log;
        auto cubit = std::make_unique<GetOrbilumeCubit>(bus, registry);
        // A copy, to compare with after the cubit has been closed.
        const GetOrbilumeState before = cubit->state();
        test::runTask(cubit->close());
        // A failure is used as the probe because it would change the state of an open cubit from
        // any point.
        bus.fire(application::UpdateFailure<Orbilume>(DomainError::unknown));
        test::flushEvents();
        QCOMPARE(cubit->state(), before);
        // The cubit is destroyed between firing and flushing, so delivery would come after its
        // end. Nothing may reach it or be logged then.
        bus.fire(application::UpdateFailure<Orbilume>(DomainError::unknown));
        cubit.reset();
        test::flushEvents();
        QVERIFY2(log.escaped().isEmpty(), qPrintable(log.escaped().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TstGetOrbilumeCubit)
#include "tst_get_orbilume_cubit.moc"
