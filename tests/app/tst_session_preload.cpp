#include "built_in_sites.h"
#include "gateway_stand_in.h"
#include "logged_in_session.h"

#include "application/session/orbilume_connection_cubit.h"
#include "application/session/startup/data_preloading_cubit.h"
#include "core/service_registry.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/scenes/light_scene_repository.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "infrastructure/rest_api/rest_caller/certificate_trust_store.h"
#include "support/fake_clock.h"
#include "support/loopback_host.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;

namespace {

using test::lightingSite;
using test::Session;

// The ids are sorted as strings, so a comparison does not depend on the repository's order.
// Expected lists must be in string order too, where "101" comes before "11".
template<typename Entities>
QStringList idsOf(const Entities &entities)
{
    QStringList ids;
    for (const auto &entity : entities) {
        ids.append(entity.id());
    }
    ids.sort();
    return ids;
}

/// The lighting site without its light groups: the show-children answer
/// holds no groups sub-tree.
nlohmann::ordered_json siteWithoutGroups()
{
    nlohmann::ordered_json site = lightingSite();
    // There is no increment in the header: ordered_json keeps its entries in a vector, so erasing
    // shifts the later ones, and only the iterator that erase() returns is valid to go on from.
    for (auto it = site.begin(); it != site.end();) {
        it = std::string_view(it.key()).starts_with("rest/devices/lights/groups") ? site.erase(it)
                                                                                  : std::next(it);
    }
    return site;
}

/// One read of a session cache; answers how many entries it found.
using CachedRead = std::function<QCoro::Task<qsizetype>(core::ServiceRegistry &)>;

// The API, its list call and the answer's member are template arguments, so the lambda captures
// nothing that the running coroutine could outlive. The registry comes in by reference and must
// live until the task has finished.
template<typename Api, auto list, auto member>
CachedRead listRead()
{
    return [](core::ServiceRegistry &registry) -> QCoro::Task<qsizetype> {
        auto api = registry.get<Api>();
        auto reading = (*api.*list)();
        const auto answer = co_await reading;
        co_return qsizetype((answer.*member)().size());
    };
}

template<typename Api>
CachedRead storeRead()
{
    return [](core::ServiceRegistry &registry) -> QCoro::Task<qsizetype> {
        co_return qsizetype(registry.get<Api>()->values().size());
    };
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the std::function. The macro has to stand at global
// scope, hence after the unnamed namespace.
Q_DECLARE_METATYPE(CachedRead)

class TestSessionPreload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preloadFillsTheRepositoriesFromOneRequest()
    {
        const nlohmann::ordered_json site = lightingSite();
        Session session(site);
        QVERIFY(session.loggedIn());
        session.standIn->clearRequestLog();

        const auto preloading = session.preload();

        QCOMPARE(preloading->state(), application::DataPreloadingState::finished);
        const QStringList reads = session.reads();
        QCOMPARE(reads.count(u"rest?showChildren"_s), 1);
        // What the site holds was in the one answer: nothing of it is read
        // again (the group mapping reads back only what it created).
        for (const QString &read : reads) {
            // The site's keys have the form that reads() reports, such as "rest/devices/lights",
            // so a plain lookup tells whether a read fetched something the one answer already
            // held.
            QVERIFY2(read == u"rest?showChildren"_s || !site.contains(read.toStdString()),
                     qPrintable(read));
        }
        QCOMPARE(idsOf(session.get<domain::LogicalDeviceRepository>()->state()),
                 (QStringList{u"11"_s, u"12"_s, u"21"_s, u"22"_s, u"31"_s}));
        QCOMPARE(idsOf(session.get<domain::GroupRepository>()->state()),
                 (QStringList{u"101"_s, u"102"_s}));

        // The physical devices and the scenes come from the filled caches as well.
        session.standIn->clearRequestLog();
        auto physical = session.get<domain::PhysicalDeviceRepository>()->findAll();
        // An empty result would cause no requests either; devices and scenes have to come back for
        // the empty read log at the end to mean anything.
        QVERIFY(!test::runTask(std::move(physical)).isEmpty());
        auto scenes = session.get<domain::LightSceneRepository>()->findAllScenes();
        const auto found = test::runTask(std::move(scenes));
        QVERIFY(idsOf(found).contains(u"201"_s));
        QVERIFY(idsOf(found).contains(u"202"_s));
        QCOMPARE(session.reads(), QStringList());
    }

    void answerWithoutGroupsStillFillsTheOtherCaches_data()
    {
        using namespace infrastructure;
        // Each row pairs a read with the number of entries expected from it. The numbers are above
        // zero, so a cache that was left empty fails the comparison.
        QTest::addColumn<CachedRead>("read");
        QTest::addColumn<qsizetype>("entries");
        QTest::newRow("lights")
            << listRead<IDeviceRestApi, &IDeviceRestApi::getLightList, &dto::LightList::devices>()
            << qsizetype(2);
        QTest::newRow("sensors")
            << listRead<IDeviceRestApi, &IDeviceRestApi::getSensorList, &dto::SensorList::devices>()
            << qsizetype(2);
        QTest::newRow("pushbuttons")
            << listRead<IDeviceRestApi, &IDeviceRestApi::getSwitchList, &dto::SwitchList::devices>()
            << qsizetype(1);
        QTest::newRow("scenes")
            << listRead<ISceneRestApi, &ISceneRestApi::getSceneList, &dto::SceneList::scenes>()
            << qsizetype(2);
        QTest::newRow("sensor groups")
            << listRead<ISensorGroupRestApi, &ISensorGroupRestApi::getSensorGroupList,
                        &dto::SensorGroupList::groups>()
            << qsizetype(1);
        QTest::newRow("device types") << storeRead<RestDeviceTypeInfoApi>() << qsizetype(1);
        QTest::newRow("structures") << storeRead<StructureRestApi>() << qsizetype(1);
    }

    void answerWithoutGroupsStillFillsTheOtherCaches()
    {
        QFETCH(CachedRead, read);
        QFETCH(qsizetype, entries);
        Session session(siteWithoutGroups());
        QVERIFY(session.loggedIn());
        session.preload();
        session.standIn->clearRequestLog();

        QCOMPARE(test::runTask(read(session.registry)), entries);

        QCOMPARE(session.reads(), QStringList());
    }

    void answerWithoutGroupsReadsOnlyTheGroups()
    {
        Session session(siteWithoutGroups());
        // Cleared before the load, not after it as in the test above, because here the load's own
        // requests are what is checked.
        session.standIn->clearRequestLog();

        session.preload();

        // Besides the configuration only the groups are read again; the
        // session's location service reads the site location once.
        QStringList reads = session.reads();
        // The order of the requests does not matter. Sorted, "rest?showChildren" comes last
        // because '/' sorts before '?'.
        reads.sort();
        QCOMPARE(reads, (QStringList{u"rest/devices/lights/groups"_s, u"rest/system/location"_s,
                                     u"rest?showChildren"_s}));
    }

    void logoutDuringThePreloadIsSafe_data()
    {
        // The logout strikes once this many requests are logged, counted from the cleared log. The
        // row names hold only as long as the load keeps its sequence of requests; a change there
        // moves the moments.
        QTest::addColumn<int>("requestsBefore");
        QTest::newRow("while the configuration loads") << 1;
        QTest::newRow("while the groups are completed") << 4;
        QTest::newRow("while the created modules are read") << 15;
    }

    void logoutDuringThePreloadIsSafe()
    {
        QFETCH(int, requestsBefore);
        Session session(lightingSite());
        session.standIn->clearRequestLog();
        auto preloading = session.get<application::DataPreloadingCubit>();
        auto preload = preloading->init(*session.login->state().user());
        auto outcome = std::make_shared<bool>(false);
        // A QCoro task starts at once, so the load is already running here. The task and the flag
        // are passed as parameters because those live in the coroutine's frame; captures would
        // vanish with the temporary lambda. The shared flag also survives a failing QVERIFY, which
        // returns from the test early.
        auto running = [](QCoro::Task<> task, std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await task;
            *done = true;
        }(std::move(preload), outcome);
        // Compared with >= because several requests may be logged between two checks.
        QVERIFY(test::runUntil(
            [&] { return int(session.standIn->requestLog().size()) >= requestsBefore; }));

        test::runTask(session.login->disconnect());
        QVERIFY(test::runUntil([&] { return *outcome; }));

        // Either a finished or a failed load is accepted, as long as it does not stay in loading.
        // The session's repositories must be gone from the registry by then, so resolving one
        // throws.
        QVERIFY(preloading->state() != application::DataPreloadingState::loading);
        QVERIFY_THROWS_EXCEPTION(core::ServiceRegistryError,
                                 session.get<domain::GroupRepository>());
    }
};

QTEST_MAIN(TestSessionPreload)
#include "tst_session_preload.moc"
