// Logins to a generated site against the stand-in, read from its request
// log: completing the groups' light functions writes only what the gateway
// lacks, once, however often the administrator logs in and whenever the
// groups are first asked for.

#include "logged_in_session.h"
#include "site_generator.h"

#include "application/device_interfaces_management/get_device_interface_cubit.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/groups/group_repository.h"

#include <QTest>

#include <array>
#include <map>
#include <set>
#include <tuple>

using namespace orbilume;
using namespace Qt::StringLiterals;

namespace {

using test::Session;

const QString kTaskModules = u"rest/devices/taskmodules"_s;
const QString kSensorGroups = u"rest/devices/controls/sensors/groups"_s;

/// A site of some dozens of groups from the benchmarks' generator, whose
/// groups have no light functions yet.
nlohmann::ordered_json generatedSite()
{
    const nlohmann::json site = bench::generateSite(bench::SiteSize::scaled(0.05));
    return nlohmann::ordered_json::parse(site.dump());
}

int groupCountOf(const nlohmann::ordered_json &site)
{
    return int(site.at("rest/devices/lights/groups").at("groups").size());
}

/// The writes to task modules and sensor groups since the log was cleared,
/// alone or within a batch, as "METHOD path body".
QStringList functionWrites(const tools::GatewayStandIn &standIn)
{
    QStringList writes;
    for (const test::LoggedWrite &write : test::loggedWrites(standIn)) {
        if (write.path.startsWith(kTaskModules) || write.path.startsWith(kSensorGroups)) {
            writes.append(write.method + u' ' + write.path + u' ' + write.body);
        }
    }
    return writes;
}

/// How many of `writes` create a task module or sensor group of `type`.
int creations(const QStringList &writes, const QString &type)
{
    const QString typed = uR"("type":")"_s + type + u'"';
    int count = 0;
    for (const QString &write : writes) {
        const bool creation = write.startsWith(u"POST "_s + kTaskModules + u' ')
                              || write.startsWith(u"POST "_s + kSensorGroups + u' ');
        count += creation && write.contains(typed) ? 1 : 0;
    }
    return count;
}

/// A login's session-start load, with the groups asked for before it as
/// well (as the dashboard did, built behind the startup steps); answers the
/// groups both found.
std::pair<qsizetype, qsizetype> loadWithAnEarlyLookUp(Session &session)
{
    auto early = session.get<domain::GroupRepository>()->findAll();
    session.preload(std::chrono::minutes(4));
    const auto earlyGroups = test::runTask(std::move(early), nullptr, std::chrono::minutes(4));
    return {earlyGroups.size(), session.get<domain::GroupRepository>()->state().size()};
}

void logInAgain(Session &session)
{
    test::runTask(session.login->disconnect());
    test::runTask(session.login->connect(session.host, test::kPassword, test::kAdministrator));
    QVERIFY(session.loggedIn());
}

} // namespace

class TestLargeSiteLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each group gets its two controls and their sensor groups once; the
    // second login finds them and writes nothing, and every group is
    // assembled from the modules (none is "not known").
    void groupsAreCompletedOnceOverTwoLogins()
    {
        const nlohmann::ordered_json site = generatedSite();
        const int groups = groupCountOf(site);
        QVERIFY(groups > 10);
        Session session(site);
        QVERIFY(session.loggedIn());
        session.standIn->clearRequestLog();

        const auto [early, loaded] = loadWithAnEarlyLookUp(session);

        QCOMPARE(early, qsizetype(groups));
        QCOMPARE(loaded, qsizetype(groups));
        const QStringList first = functionWrites(*session.standIn);
        QCOMPARE(creations(first, u"automaticlightcontrol"_s), groups);
        QCOMPARE(creations(first, u"motionsensorcontrol"_s), groups);
        QCOMPARE(creations(first, u"lightsensorgroup"_s), groups);
        QCOMPARE(creations(first, u"motionsensorgroup"_s), groups);

        logInAgain(session);
        session.standIn->clearRequestLog();
        const auto [earlyAgain, loadedAgain] = loadWithAnEarlyLookUp(session);

        QCOMPARE(functionWrites(*session.standIn), QStringList());
        QCOMPARE(earlyAgain, qsizetype(groups));
        QCOMPARE(loadedAgain, qsizetype(groups));
    }

    // A gateway whose groups already have their light functions (those of
    // a completed site, on a stand-in started from it) is only read.
    void completeGroupsAreOnlyRead()
    {
        nlohmann::ordered_json site = generatedSite();
        {
            Session completing(site);
            completing.preload(std::chrono::minutes(4));
            for (const QString &base : {kTaskModules, kSensorGroups}) {
                const auto list = completing.standIn->resource(base);
                QVERIFY(list);
                site[base.toStdString()] = *list;
                const char *entries = base == kTaskModules ? "modules" : "groups";
                for (const auto &entry : list->at(entries)) {
                    const QString path =
                        base + u'/' + QString::fromStdString(entry.at("id").get<std::string>());
                    const auto object = completing.standIn->resource(path);
                    QVERIFY2(object, qPrintable(path));
                    site[path.toStdString()] = *object;
                }
            }
        }
        Session session(site);
        QVERIFY(session.loggedIn());
        session.standIn->clearRequestLog();

        loadWithAnEarlyLookUp(session);
        logInAgain(session);
        loadWithAnEarlyLookUp(session);

        QCOMPARE(functionWrites(*session.standIn), QStringList());
    }

    // Every light, sensor and coupler of the site is a device of its own,
    // counted once, on a line that holds it: its short address is free there
    // among the line's control gear or among its control devices. The site
    // asks for one line, too few for its 70 lights.
    void everyDeviceIsOneOnALineThatHoldsIt()
    {
        const bench::SiteSize size = bench::SiteSize::scaled(0.05);
        QCOMPARE(size.daliLines, 1);
        const nlohmann::json site = bench::generateSite(size);
        Session session(nlohmann::ordered_json::parse(site.dump()));
        QVERIFY(session.loggedIn());
        const auto repository = session.get<domain::PhysicalDeviceRepository>();

        const domain::PhysicalDeviceCount count = test::runTask(repository->count());
        QCOMPARE(count.lights, size.lightsPerKind * 5);
        QCOMPARE(count.sensors, size.sensors);
        QCOMPARE(count.switches, size.buttons);

        const auto devices = test::runTask(repository->findAll());
        QCOMPARE(devices.size(), qsizetype(count.lights + count.sensors + count.switches));
        std::set<std::tuple<QString, bool, int>> taken;
        for (const domain::AnyPhysicalDevice &device : devices) {
            QVERIFY2(device->daliAddress(), qPrintable(device->id()));
            const int address = device->daliAddress()->toInt();
            QVERIFY2(address >= 0 && address < 64, qPrintable(device->id()));
            const bool gear = device->type() == domain::DeviceType::light;
            QVERIFY2(taken.emplace(device->deviceInterfaceId(), gear, address).second,
                     qPrintable(device->id()));
        }
        const auto &lines = site.at("rest/mods/dali/interfaces").at("daliInstances");
        QCOMPARE(int(lines.size()), 2);

        // Each line's entry counts the devices on it.
        std::map<QString, std::array<int, 3>> onLine;
        for (const domain::AnyPhysicalDevice &device : devices) {
            ++onLine[device->deviceInterfaceId()].at(std::size_t(device->type()));
        }
        const auto interfaces = session.get<application::GetDeviceInterfaceCubit>();
        test::runTask(interfaces->loadDeviceInterfaces());
        QCOMPARE(interfaces->state().usedInterfaceStates.size(), qsizetype(onLine.size()));
        for (const application::DeviceInterfaceState &entry :
             interfaces->state().usedInterfaceStates) {
            const std::array<int, 3> counts = onLine.at(entry.deviceInterface.id());
            // By device type: lights, pushbuttons, sensors.
            const std::array<int, 3> totals{entry.totalLightCount, entry.totalSwitchCount,
                                            entry.totalSensorCount};
            QCOMPARE(totals, counts);
        }
    }
};

QTEST_MAIN(TestLargeSiteLogin)
#include "tst_large_site_login.moc"
