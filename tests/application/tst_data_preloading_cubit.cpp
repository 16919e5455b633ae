/*
 * Drives a DataPreloadingCubit through init and checks which states it publishes and how often its
 * loaders run: by role, with failing loads, on repeated or overlapping calls, and when it is
 * released halfway. Fixture wires the cubit to a configuration loader and fake repositories and
 * records its stream from before the first init; published() then turns the recording into text
 * that the data rows can compare. Tests that need a load in progress close the fake loader's gate,
 * act while it waits, then complete it. The last test swaps the fake loader for one that sends
 * requests to a gateway fixture.
 */
#include "session_fixture.h"

#include "application/session/startup/data_preloading_cubit.h"
#include "core/completer.h"
#include "domain/orbilume_system/orbilume_initial_configuration_loader.h"
#include "domain/orbilume_system/orbilume_initial_repo_loader.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_location_service.h"
#include "support/domain/fake_logical_device_repository.h"
#include "support/domain/fake_physical_device_repository.h"
#include "support/domain/fake_threshold_switch_repository.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using application::DataPreloadingCubit;
using application::DataPreloadingState;
using domain::User;
using domain::UserRole;

namespace {

User userWithRole(UserRole role)
{
    return User(domain::Username(u"administrator"_s), std::nullopt, role);
}

// The returned words have to match the expected lists in the data rows. With no default branch, a
// compiler can warn about a new state left out here; the empty text is for a value outside the
// enumeration.
QString describe(DataPreloadingState state)
{
    switch (state) {
    case DataPreloadingState::idle: return u"idle"_s;
    case DataPreloadingState::loading: return u"loading"_s;
    case DataPreloadingState::finished: return u"finished"_s;
    }
    return {};
}

/// Counts its loads; fails when asked; waits for `gate` when one is set.
class FakeConfigurationLoader final : public domain::OrbilumeInitialConfigurationLoader
{
public:
    int loads = 0;
    bool fail = false;
    std::shared_ptr<core::Completer<>> gate;

    QCoro::Task<> loadConfiguration() override
    {
        // Counted before the gate and before the failure, so a held or failing load still counts
        // as one.
        ++loads;
        // The copy lives in the coroutine frame and keeps the completer alive while this load is
        // suspended on it, whatever happens to `gate` meanwhile.
        if (auto held = gate) {
            auto waiting = held->wait();
            co_await waiting;
        }
        if (fail) {
            throw std::runtime_error("configuration unreadable");
        }
    }
};

struct Fixture
{
    explicit Fixture(std::shared_ptr<domain::OrbilumeInitialConfigurationLoader> configuration =
                         std::make_shared<FakeConfigurationLoader>())
        : loader(std::move(configuration))
    {}

    // The order of these members matters: they are initialised from top to bottom, the cubit needs
    // `loader` and `location`, and the recorder needs the cubit's stream.
    std::shared_ptr<domain::OrbilumeInitialConfigurationLoader> loader;
    std::shared_ptr<test::FakeLocationService> location =
        std::make_shared<test::FakeLocationService>();
    std::unique_ptr<DataPreloadingCubit> cubit = std::make_unique<DataPreloadingCubit>(
        loader, std::make_shared<domain::OrbilumeInitialRepoLoader>(
                    std::make_shared<test::FakeLogicalDeviceRepository>(),
                    std::make_shared<test::FakeGroupRepository>(), location,
                    std::make_shared<test::FakePhysicalDeviceRepository>(),
                    std::make_shared<test::FakeThresholdSwitchRepository>()));
    test::StreamRecorder<DataPreloadingState> states{cubit->stream()};

    // The cast is unchecked, so this may be called only when the fixture was built with its
    // default loader.
    FakeConfigurationLoader &fake() { return static_cast<FakeConfigurationLoader &>(*loader); }
    QStringList published()
    {
        // Flushes first so that states still queued for the recorder are in the list before it is
        // read.
        test::flushEvents();
        QStringList result;
        for (const auto state : states.values()) {
            result.append(describe(state));
        }
        return result;
    }
};

} // namespace

class TstDataPreloadingCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preload_data()
    {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<bool>("configurationFails");
        QTest::addColumn<bool>("repositoriesFail");
        QTest::addColumn<QStringList>("states");
        // Expected number of configuration loads; preload() derives the expected repository
        // reloads from it.
        QTest::addColumn<int>("loads");
        QTest::newRow("controller: nothing loaded")
            << UserRole::controller << false << false << QStringList{u"loading"_s, u"finished"_s}
            << 0;
        QTest::newRow("administrator: caches, then repositories")
            << UserRole::admin << false << false << QStringList{u"loading"_s, u"finished"_s} << 1;
        // A failing preload is logged and never blocks the login.
        QTest::newRow("repositories fail: finished all the same")
            << UserRole::admin << false << true << QStringList{u"loading"_s, u"finished"_s} << 1;
        QTest::newRow("configuration fails: repositories not loaded, finished")
            << UserRole::admin << true << false << QStringList{u"loading"_s, u"finished"_s} << 1;
    }
    void preload()
    {
        QFETCH(UserRole, role);
        QFETCH(bool, configurationFails);
        QFETCH(bool, repositoriesFail);
        QFETCH(int, loads);
        Fixture f;
        f.fake().fail = configurationFails;
        if (repositoriesFail) {
            // The location service stands for all the repositories here: one failing reload is
            // enough to make the repository step fail.
            f.location->reloadError = std::make_exception_ptr(
                domain::DomainErrorException(domain::DomainError::technicalError));
        }

        test::runTask(f.cubit->init(userWithRole(role)));

        QTEST(f.published(), "states");
        QCOMPARE(f.fake().loads, loads);
        // The repository step follows a configuration load that succeeded. The controller row has
        // 0 loads and so 0 reloads; the administrator with a failing configuration has 1 load but
        // 0 reloads; a failing reload still counts as 1.
        QCOMPARE(f.location->reloads, loads == 1 && !configurationFails ? 1 : 0);
    }

    void aFailedPreloadIsNotRepeated()
    {
        Fixture f;
        f.fake().fail = true;
        test::runTask(f.cubit->init(userWithRole(UserRole::admin)));
        // The loader would succeed now, so a second load would show up as a count of 2 below.
        f.fake().fail = false;
        // Once finished, a further init loads nothing.
        test::runTask(f.cubit->init(userWithRole(UserRole::admin)));

        QCOMPARE(f.published(), (QStringList{u"loading"_s, u"finished"_s}));
        QCOMPARE(f.fake().loads, 1);
    }

    void initWhileLoadingIsIgnored()
    {
        Fixture f;
        f.fake().gate = std::make_shared<core::Completer<>>();
        auto first = f.cubit->init(userWithRole(UserRole::admin));
        // Lets the first init run up to the closed gate, so that the second one meets a load in
        // progress.
        test::flushEvents();
        // Has to end while the gate is still closed: nothing completes it before the next line, so
        // an init that waited for the running load would hang here.
        test::runTask(f.cubit->init(userWithRole(UserRole::admin)));
        f.fake().gate->complete();
        test::runTask(std::move(first));
        QCOMPARE(f.fake().loads, 1);
        QCOMPARE(f.cubit->state(), DataPreloadingState::finished);
    }

    void releasedWhileLoading()
    {
        Fixture f;
        f.fake().gate = std::make_shared<core::Completer<>>();
        auto running = f.cubit->init(userWithRole(UserRole::admin));
        test::flushEvents();
        // Destroys the cubit while its init is suspended in the loader. The fixture's own pointer
        // keeps the loader alive, so the gate can still be completed.
        f.cubit.reset();
        f.fake().gate->complete();
        test::runTask(std::move(running));
        // The resumed init ends without an exception and without publishing "finished" for the
        // released cubit.
        QCOMPARE(f.published(), QStringList{u"loading"_s});
    }

    void showChildrenOnTheStandIn_data()
    {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("controller sends nothing") << UserRole::controller << QStringList{};
        QTest::newRow("administrator: one request for everything")
            << UserRole::admin << QStringList{u"GET rest?showChildren"_s};
    }
    void showChildrenOnTheStandIn()
    {
        QFETCH(UserRole, role);
        test::GatewayFixture gateway;
        QVERIFY(gateway.started);
        // This loader is not a FakeConfigurationLoader, so the test reads the cubit's state and
        // the gateway's requests and leaves fake() alone.
        Fixture f(std::make_shared<test::ShowChildrenLoader>(gateway.caller));

        gateway.run(f.cubit->init(userWithRole(role)));

        QCOMPARE(f.cubit->state(), DataPreloadingState::finished);
        QTEST(gateway.requests(), "requests");
    }
};

// Runs the slots under a QCoreApplication, without a GUI. The moc include has to follow because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstDataPreloadingCubit)
#include "tst_data_preloading_cubit.moc"
