// The structure and device-type APIs against the stand-in: the batch
// messages of the structure edits with their bodies, the re-read that
// follows, and the device-type table.

#include "lighting_gateway.h"

#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "support/failure_name.h"
#include "support/run_task.h"

#include <QTest>

#include <functional>

using namespace orbilume;
using namespace Qt::StringLiterals;
using infrastructure::BatchedRequest;
using infrastructure::RestDeviceTypeInfoApi;
using infrastructure::StructureRestApi;
using namespace infrastructure::dto;
using test::runTask;

namespace {

using Json = nlohmann::ordered_json;
using Edit = std::function<BatchedRequest(const StructureRestApi &)>;

/// "project: floor(room[positions], ...), ..." of the stored project.
QString outline(const Project &project)
{
    // Absent optionals print without trouble: a missing list counts as empty and a missing name
    // becomes "-". Floor "Ground floor" with room "Lobby" and positions p-1 and p-2 gives "Head
    // office: Ground floor(Lobby[p-1,p-2])" for a project "Head office". The ids of projects,
    // floors and rooms are left out.
    QStringList floors;
    for (const Floor &floor : project.floors().value_or(QList<Floor>{})) {
        QStringList rooms;
        for (const Room &room : floor.rooms().value_or(QList<Room>{})) {
            QStringList positions;
            for (const DevicePosition &position :
                 room.devicePositions().value_or(QList<DevicePosition>{})) {
                positions.append(position.id());
            }
            rooms.append(room.name().value_or(u"-"_s) + u'[' + positions.join(u',') + u']');
        }
        floors.append(floor.name().value_or(u"-"_s) + u'(' + rooms.join(u", "_s) + u')');
    }
    return project.name().value_or(u"-"_s) + u": "_s + floors.join(u", "_s);
}

// Names position p-2 alone and leaves out its rotation, type and devices, which the updateRoom row
// then expects in the body as 0.0, 0 and []. The extra pair of braces round the position makes the
// JSON value an array of one object.
const Room lobby = Room::fromJson(
    {{"id", "403"},
     {"name", "Lobby"},
     {"sortIndex", 0},
     {"devicePositions",
      {{{"id", "p-2"}, {"positionx", 3.0}, {"positiony", 2.0}, {"positionz", 2.8}}}}});

} // namespace

// QTest keeps each table cell with its Qt meta-type, so the type of the "edit" column is declared
// here. The macro specialises a Qt template and has to stand outside any namespace.
Q_DECLARE_METATYPE(Edit)

class TstStructureRestApis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void structureEditIsOneBatchThenARead_data()
    {
        // A row pairs an edit with the exact text of the message it must send and the outline of
        // project 401 after the re-read. The edits only build a BatchedRequest; the test function
        // sends it.
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // An empty "floors" list passed in does not reach the body, and the stored floor survives.
        // The id 401 goes into the path, not the body.
        QTest::newRow("updateProject: without floors") << Edit([](const StructureRestApi &api) {
            return api.updateProject(Project::fromJson({{"id", "401"},
                                                        {"name", "HQ"},
                                                        {"author", "Facilities"},
                                                        {"floors", Json::array()}}));
        }) << uR"(PUT rest/devices/structures/401 {"name":"HQ","author":"Facilities"})"_s
                                                       << u"HQ: Ground floor(Lobby[p-1,p-2])"_s;
        // A new floor carries its rooms in the body, unlike the floor update below. Kitchen has no
        // positions, hence its empty brackets.
        QTest::newRow("createFloor: with its rooms")
            << Edit([](const StructureRestApi &api) {
                   return api.createFloor(u"401"_s,
                                          Floor::fromJson({{"name", "First floor"},
                                                           {"sortIndex", 1},
                                                           {"rooms", {{{"name", "Kitchen"}}}}}));
               })
            << uR"(POST rest/devices/structures/401 {"name":"First floor","sortIndex":1,"rooms":[{"name":"Kitchen"}]})"_s
            << u"Head office: Ground floor(Lobby[p-1,p-2]), First floor(Kitchen[])"_s;
        // Rooms A and B appear neither in the body nor in the re-read project, where Lobby is
        // still the floor's room.
        QTest::newRow("updateFloor: two rooms, no \"rooms\" sent")
            << Edit([](const StructureRestApi &api) {
                   return api.updateFloor(
                       u"401"_s, Floor::fromJson({{"id", "402"},
                                                  {"name", "Ground"},
                                                  {"sortIndex", 0},
                                                  {"rooms", {{{"name", "A"}}, {{"name", "B"}}}}}));
               })
            << uR"(PUT rest/devices/structures/401/402 {"name":"Ground","sortIndex":0})"_s
            << u"Head office: Ground(Lobby[p-1,p-2])"_s;
        QTest::newRow("deleteFloor")
            << Edit([](const StructureRestApi &api) { return api.deleteFloor(u"401"_s, u"402"_s); })
            << u"DELETE rest/devices/structures/401/402"_s << u"Head office: "_s;
        // Here an empty list is sent as it is: "roomGeometry" stays in the body as [], where
        // updateProject drops an empty "floors".
        QTest::newRow("createRoom") << Edit([](const StructureRestApi &api) {
            return api.createRoom(
                u"401"_s, u"402"_s,
                Room::fromJson({{"name", "Office"}, {"roomGeometry", Json::array()}}));
        }) << uR"(POST rest/devices/structures/401/402 {"name":"Office","roomGeometry":[]})"_s
                                    << u"Head office: Ground floor(Lobby[p-1,p-2], Office[])"_s;
        // Leaving a position out of the room does not remove it: the body lists p-2 alone and the
        // re-read still shows p-1. Removal has its own call, deleteDevicePosition.
        QTest::newRow("updateRoom: the positions it names replaced, the others kept")
            << Edit([](const StructureRestApi &api) {
                   return api.updateRoom(u"401"_s, u"402"_s, lobby);
               })
            << uR"(PUT rest/devices/structures/401/402/403 {"name":"Lobby","sortIndex":0,"devicePositions":[{"id":"p-2","positionx":3.0,"positiony":2.0,"positionz":2.8,"rotationx":0.0,"rotationy":0.0,"rotationz":0.0,"typesId":0,"devices":[]}]})"_s
            << u"Head office: Ground floor(Lobby[p-1,p-2])"_s;
        QTest::newRow("deleteRoom") << Edit([](const StructureRestApi &api) {
            return api.deleteRoom(u"401"_s, u"402"_s, u"403"_s);
        }) << u"DELETE rest/devices/structures/401/402/403"_s
                                    << u"Head office: Ground floor()"_s;
        // Method and path equal those of the deleteRoom row; the parameter alone narrows the
        // deletion from the whole room to position p-1.
        QTest::newRow("deleteDevicePosition: the room with devicePositionId")
            << Edit([](const StructureRestApi &api) {
                   return api.deleteDevicePosition(u"401"_s, u"402"_s, u"403"_s, u"p-1"_s);
               })
            << u"DELETE rest/devices/structures/401/402/403 devicePositionId=p-1"_s
            << u"Head office: Ground floor(Lobby[p-2])"_s;
    }
    void structureEditIsOneBatchThenARead()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        // The test reads nothing before the edit, so the project found in the store at the end
        // comes from the re-read.
        StructureRestApi api(gateway.caller);
        core::OrderedSet<QString> projects;
        projects.insert(u"401"_s);

        runTask(api.requestProjectUpdate(projects, {edit(api)}));

        QCOMPARE(gateway.batchMessages(0), QStringList{message});
        QCOMPARE(gateway.batchMessages(1), QStringList{u"GET rest/devices/structures/401"_s});
        QCOMPARE(gateway.log().size(), 2);
        // QVERIFY leaves the test function on failure, which keeps the next line from
        // dereferencing an empty optional.
        QVERIFY(api.get(u"401"_s).has_value());
        QCOMPARE(outline(*api.get(u"401"_s)), stored);
    }

    void aFailedMessageChangesNothing()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        StructureRestApi api(gateway.caller);
        // The store has to be filled first, or the unchanged outline at the end would prove
        // nothing. Clearing the log then lets the size check below count the failed batch alone.
        runTask(api.readAll());
        gateway.clearLog();
        core::OrderedSet<QString> projects;
        projects.insert(u"401"_s);

        QCOMPARE(test::failureOf(api.requestProjectUpdate(
                     projects, {api.deleteRoom(u"401"_s, u"402"_s, u"999"_s)})),
                 u"DomainError.wrongConfiguration"_s);
        // One entry means that the re-read is skipped once a message has failed.
        QCOMPARE(gateway.log().size(), 1);
        QCOMPARE(outline(*api.get(u"401"_s)), u"Head office: Ground floor(Lobby[p-1,p-2])"_s);
    }

    void fillTakesOnlyAPresentEntry_data()
    {
        // The keys of the map are REST paths. A missing entry and an entry without "projects" both
        // leave project 401 in place, whereas a list replaces the whole store: after the third row
        // only project 7 is left.
        QTest::addColumn<QString>("map");
        QTest::addColumn<QStringList>("projects");
        QTest::newRow("no entry: the store stays") << u"{}"_s << QStringList{u"401"_s};
        QTest::newRow("an empty entry: the store stays")
            << uR"({"rest/devices/structures":{}})"_s << QStringList{u"401"_s};
        QTest::newRow("a list: it replaces the store")
            << uR"({"rest/devices/structures":{"projects":[{"id":"7","name":"Depot"}]}})"_s
            << QStringList{u"7"_s};
    }
    void fillTakesOnlyAPresentEntry()
    {
        QFETCH(QString, map);
        QFETCH(QStringList, projects);
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        StructureRestApi api(gateway.caller);
        // Project 401 is loaded first so that a fill that does nothing and one that clears the
        // store give different ids.
        runTask(api.readAll());

        api.fillWithShowChildren(Json::parse(map.toStdString()));

        QStringList ids;
        for (const Project &project : api.values()) {
            ids.append(project.id());
        }
        QCOMPARE(ids, projects);
    }

    void createAllPostsTheTypesThenReadsTheTable()
    {
        test::LightingGateway gateway;
        QVERIFY(gateway.started);
        RestDeviceTypeInfoApi api(gateway.caller);
        const DeviceTypeInfo sensor = DeviceTypeInfo::fromJson({{"id", 2},
                                                                {"deviceCategory", 2},
                                                                {"manufacturer", "Orbilume"},
                                                                {"model", "PIR"},
                                                                {"toc", ""},
                                                                {"height", 0.05},
                                                                {"width", 0.1},
                                                                {"depth", 0.1}});

        runTask(api.createAll({sensor}));

        QCOMPARE(
            gateway.log(),
            (QStringList{
                uR"(POST rest/devices/types {"types":[{"id":2,"deviceCategory":2,"manufacturer":"Orbilume","model":"PIR","toc":"","height":0.05,"width":0.1,"depth":0.1}]})"_s,
                u"GET rest/devices/types"_s}));
        QCOMPARE(api.get(u"2"_s), sensor);
        // Type 1 was not among the posted types, so finding it shows that the store was filled
        // from the table read back and not from the argument of createAll.
        QVERIFY(api.get(u"1"_s).has_value());
    }
};

// Supplies a main with a QCoreApplication, which needs no display. The .moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstStructureRestApis)
#include "tst_structure_rest_apis.moc"
