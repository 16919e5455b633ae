/*
 * Exercises the gateway's routes in process, with no socket in between. A route test fills its own
 * GatewayState, gets a router from makeGatewayRouter, passes it a RouteRequest signed as some
 * user, and then compares the HttpAnswer and the state left behind. Because the state is built
 * anew in the test function, tests and data rows don't depend on each other, while several
 * requests inside one test share that state and must stay in order. Other tests need no router:
 * they look at the built-in sites or at the tree's text output alone. Slots ending in _data fill
 * the table whose rows the slot of the same name fetches, so column names and types must agree in
 * both.
 */
#include "backup_archive.h"
#include "built_in_sites.h"
#include "gateway_state.h"
#include "resource_tree.h"
#include "route_request.h"

#include "routes/gateway_routes.h"

#include <QSet>
#include <QTest>

using namespace orbilume::tools;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// The last argument turns exceptions off: text that is not JSON gives a discarded value instead of
// throwing.
Json parsed(const QByteArray &text)
{
    return Json::parse(text.toStdString(), nullptr, false);
}

/// JSON text in one spelling, so that comparisons ignore spaces.
QByteArray normalized(const QByteArray &text)
{
    // Only spacing is evened out. Json is the ordered variant, so members keep their order and
    // {"a":1,"b":2} still differs from {"b":2,"a":1}; expected texts must list members in the
    // order the routes produce.
    return QByteArray::fromStdString(parsed(text).dump());
}

} // namespace

/// The stand-in's routes and resource tree without the transport: what one
/// signed request answers and what it leaves in the tree.
class TestStandInRoutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A row pairs a site with one path that the site must hold, which is enough to notice a name
    // that yields an empty or a different site.
    void builtInSites_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("demo") << u"demo"_s << u"rest/devices/scenes"_s;
        QTest::newRow("wifi") << u"wifi"_s << u"rest/system/network/hotspot"_s;
        QTest::newRow("lan") << u"lan"_s << u"rest/system/network/hotspot"_s;
        QTest::newRow("premium") << u"premium"_s << u"rest/system/network/ethernet"_s;
        QTest::newRow("dali_uart") << u"dali_uart"_s << u"rest/mods/dali/interfaces"_s;
        QTest::newRow("dali_ethernet") << u"dali_ethernet"_s << u"rest/mods/dali/ethernet"_s;
        QTest::newRow("commissioning") << u"commissioning"_s << u"rest/devices/structures/401"_s;
    }

    void builtInSites()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        const Json site = builtInSite(name);
        // The whole path is one member name of the site object, slashes included; it is not walked
        // as a JSON pointer.
        QVERIFY(site.contains(path.toStdString()));
        // Beyond the row's own path, the entire site must have the shape of a resource listing:
        // paths that start with rest, and an object as each document. The resource is passed as
        // the failure message so that the offending path shows up.
        for (const auto &[resource, document] : site.items()) {
            QVERIFY2(QString::fromStdString(resource).startsWith(u"rest"_s), resource.c_str());
            QVERIFY2(document.is_object(), resource.c_str());
        }
    }

    void everyDeviceOfASiteSitsOnALineItLists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("demo") << u"demo"_s;
        QTest::newRow("commissioning") << u"commissioning"_s;
        QTest::newRow("dali_uart") << u"dali_uart"_s;
        QTest::newRow("dali_ethernet") << u"dali_ethernet"_s;
    }
    void everyDeviceOfASiteSitsOnALineItLists()
    {
        // Regression: the demo's lights and pushbuttons named a line "1"
        // that the site does not have, so the protocol's per-line counts
        // missed them.
        QFETCH(QString, name);
        // The site is const, so operator[] below cannot add a missing member and requires it to
        // exist. A site may join the rows only if it has the interfaces document with its
        // daliInstances.
        const Json site = builtInSite(name);
        QSet<QString> lines;
        for (const Json &line : site["rest/mods/dali/interfaces"]["daliInstances"]) {
            // The line's id is the last segment of its base URL: one that ends in "/2" puts "2"
            // into the set. This is the form in which devices name their line in interfaceId.
            lines.insert(
                QString::fromStdString(line["baseTechUrl"].get<std::string>()).section(u'/', -1));
        }
        // Without this check, a site with no lines would pass as long as none of its documents
        // names an interfaceId.
        QVERIFY(!lines.isEmpty());
        for (const auto &[resource, document] : site.items()) {
            const auto technology = document.find("technologyInfo");
            // Documents that are not tied to a line, such as collections, have no interfaceId and
            // are passed over.
            if (technology == document.end() || !technology->contains("interfaceId")) {
                continue;
            }
            const QString line =
                QString::fromStdString((*technology)["interfaceId"].get<std::string>());
            // The message gives both the document's path and the line it names, since a bare
            // failure would not tell which device is wrong.
            QVERIFY2(lines.contains(line),
                     qPrintable(QString::fromStdString(resource) + u" on "_s + line));
        }
    }

    // Writes to a room that exists only inside its project's document. Sent positions are matched
    // to stored ones by id: a match is updated, a position without an id is added, and a stored
    // one that is not mentioned stays.
    void aRoomWriteKeepsThePositionsItLeavesOut()
    {
        GatewayState state{ResourceTree(), UserAccounts(u"secret"_s)};
        state.tree.set(u"rest/devices/structures"_s, parsed(R"({"projects":[]})"));
        // The room starts with position a holding x and position b holding nothing. The write
        // below leaves out a, fills b and brings one position with no id, so the three cases are
        // covered by one request.
        state.tree.set(u"rest/devices/structures/1"_s,
                       parsed(R"({"id":"1","floors":[{"id":"2","rooms":[{"id":"3","name":"R",)"
                              R"("devicePositions":[{"id":"a","devices":["x"]},)"
                              R"({"id":"b","devices":[]}]}]}]})"));
        const Router router = makeGatewayRouter();
        // The target reads as project 1, floor 2, room 3. The tree has no document at that full
        // path, so the route has to find the room within the floors of rest/devices/structures/1
        // and change it there.
        const HttpAnswer result = router.answer(
            RouteRequest::fromTarget("PUT", "/rest/devices/structures/1/2/3",
                                     R"({"devicePositions":[{"id":"b","devices":["y"]},)"
                                     R"({"positionx":-1,"devices":["z"]}]})",
                                     UserAccounts::administrator()),
            state);
        QCOMPARE(result.status, 200);
        const Json room =
            state.tree.get(u"rest/devices/structures/1"_s)->at("floors")[0].at("rooms")[0];
        // The request sent no name, so the room's other members must survive the write too.
        QCOMPARE(room.at("name").get<std::string>(), std::string("R"));
        const Json &positions = room.at("devicePositions");
        // Two stored positions plus one new one make three; four would mean that b was appended
        // instead of matched.
        QCOMPARE(positions.size(), std::size_t(3));
        QCOMPARE(positions[0].dump(), parsed(R"({"id":"a","devices":["x"]})").dump());
        QCOMPARE(positions[1].dump(), parsed(R"({"id":"b","devices":["y"]})").dump());
        // The id is made up by the route, so the test can only ask that there is one.
        QVERIFY(!positions[2].at("id").get<std::string>().empty());
        QCOMPARE(positions[2].at("devices").dump(), parsed(R"(["z"])").dump());
    }

    // A renamed gateway announced its old name again, so the next login of a
    // super user showed the old name.
    void aRenameIsAnnouncedInTheZeroConfigurationRecords()
    {
        GatewayState state{ResourceTree(), UserAccounts(u"secret"_s)};
        // The whole wifi site is loaded because a rename has to reach a second document, the
        // zeroconf one, which the request does not mention.
        state.tree.setAll(builtInSite(u"wifi"_s));
        const Router router = makeGatewayRouter();
        const HttpAnswer result = router.answer(
            RouteRequest::fromTarget("PUT", "/rest/system/hostname", R"({"hostname":"attic"})",
                                     UserAccounts::administrator()),
            state);
        QCOMPARE(result.status, 200);
        QCOMPARE(state.tree.get(u"rest/system/hostname"_s)->dump(),
                 parsed(R"({"hostname":"attic"})").dump());
        // Read after the write and dereferenced without a check, so the wifi site must contain
        // this document.
        const Json zeroConf = *state.tree.get(u"rest/system/network/zeroconf"_s);
        // Host name records occur at two levels: in the document's own txtRecords and in those of
        // each service. Collecting both kinds of holder lets one loop check them alike.
        QList<Json> holders{zeroConf};
        for (const Json &service : zeroConf.at("avahiServices")) {
            holders.append(service);
        }
        // The document itself and exactly one service. If the wifi site gains a service, this
        // number has to follow.
        QCOMPARE(holders.size(), 2);
        for (const Json &holder : holders) {
            // Counting the records catches a rename that appends a second hostname record next to
            // the old one, as well as one that drops the record.
            int names = 0;
            for (const Json &record : holder.at("txtRecords")) {
                if (record.at("key") == "hostname") {
                    QCOMPARE(record.at("value").get<std::string>(), std::string("attic"));
                    ++names;
                }
            }
            QCOMPARE(names, 1);
        }
    }

    // The rows are the shapes that matter when children are added to a document as text: with and
    // without members of its own, not an object at all, with no children, and absent.
    void showChildrenTextIsTheDocumentWithItsChildren_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("found");
        QTest::newRow("object with members") << u"rest/a"_s << true;
        QTest::newRow("empty object") << u"rest"_s << true;
        // This document already has a member named like its own path, which is also the name under
        // which children are attached, so the two collide.
        QTest::newRow("object holding its own path") << u"rest/own"_s << true;
        QTest::newRow("no object") << u"rest/a/list"_s << true;
        QTest::newRow("no children") << u"rest/a/b/c"_s << true;
        QTest::newRow("no document") << u"rest/none"_s << false;
    }
    void showChildrenTextIsTheDocumentWithItsChildren()
    {
        QFETCH(QString, path);
        QFETCH(bool, found);
        ResourceTree tree;
        // The sample holds the awkward cases on purpose. "rest" is empty yet has children, so no
        // comma may come before them; "rest/ab" begins with the text "rest/a" but is not below it;
        // the key with a tab must be escaped again on output; and "rest/a/list" is an array, which
        // cannot take members.
        tree.setAll(Json::parse(R"({"rest": {}, "rest/a": {"x": 1, "y": [2]},
            "rest/a/list": [1, "two"], "rest/a/b": {"t\tab": "v"}, "rest/a/b/c": {},
            "rest/ab": {"not": "below rest/a"}, "rest/own": {"rest/own": 1, "k": true},
            "rest/own/child": {"n": null}})"));

        const auto text = tree.showChildrenText(path);

        // A missing document gives an empty optional, not an empty text.
        QCOMPARE(text.has_value(), found);
        if (found) {
            // The text must equal the dump of the document that get builds with its children, byte
            // for byte. Neither side is normalized here, so a change in spacing or member order on
            // one path alone fails.
            QCOMPARE(*text, QByteArray::fromStdString(tree.get(path, true)->dump()));
            QVERIFY(!Json::parse(text->toStdString()).is_discarded());
        }
    }

    // Rows for the general routes that work on any path. They all start from the tree that
    // answer() sets up: a collection with scenes and sceneCount, child 7, its child 7/x, a
    // neighbour with a similar name, and a user document.
    void answer_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        // The document at "path" afterwards; "null" when there is none.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("document");

        // The collection as it is stored at the start, reused as the expected document wherever a
        // request must leave it alone.
        const QByteArray scenes = R"({"scenes":[],"sceneCount":0})";
        QTest::newRow("get") << QByteArray("GET") << QByteArray("/rest/system/documents")
                             << QByteArray() << 200 << scenes << u"rest/system/documents"_s
                             << scenes;
        // Children come in one extra member named after the requested path. Inside it they lie
        // flat under their full paths, so 7/x stands next to 7 and not within it. The stored
        // document does not gain that member.
        QTest::newRow("get with children")
            << QByteArray("GET") << QByteArray("/rest/system/documents?showChildren")
            << QByteArray() << 200
            << QByteArray(R"({"scenes":[],"sceneCount":0,"rest/system/documents":)"
                          R"({"rest/system/documents/7":{"name":"Evening"},)"
                          R"("rest/system/documents/7/x":{}}})")
            << u"rest/system/documents"_s << scenes;
        QTest::newRow("get of nothing")
            << QByteArray("GET") << QByteArray("/rest/system/documents/8") << QByteArray() << 404
            << QByteArray("{}") << u"rest/system/documents/8"_s << QByteArray("null");
        // Only sceneCount is sent, so it goes from 0 to 2 while the scenes array stays.
        QTest::newRow("put merges")
            << QByteArray("PUT") << QByteArray("/rest/system/documents")
            << QByteArray(R"({"sceneCount":2})") << 200 << QByteArray("{}")
            << u"rest/system/documents"_s << QByteArray(R"({"scenes":[],"sceneCount":2})");
        // An unfinished JSON text is refused with 400 before anything is written.
        QTest::newRow("put of no JSON")
            << QByteArray("PUT") << QByteArray("/rest/system/documents") << QByteArray("{") << 400
            << QByteArray("{}") << u"rest/system/documents"_s << scenes;
        // PUT changes what exists and does not create: the path still has no document afterwards.
        QTest::newRow("put of nothing")
            << QByteArray("PUT") << QByteArray("/rest/system/documents/8") << QByteArray("{}")
            << 404 << QByteArray("{}") << u"rest/system/documents/8"_s << QByteArray("null");
        // The new child gets the id 1 although 7 is in use, so ids do not go on from the highest
        // one present.
        QTest::newRow("post creates a child")
            << QByteArray("POST") << QByteArray("/rest/system/documents")
            << QByteArray(R"({"name":"Noon"})") << 200 << QByteArray(R"({"resourceId":"1"})")
            << u"rest/system/documents/1"_s << QByteArray(R"({"name":"Noon"})");
        // A word in the query turns the same POST into an action: it is accepted with an empty
        // answer, and no child 1 appears.
        QTest::newRow("post of an action word creates nothing")
            << QByteArray("POST") << QByteArray("/rest/system/documents?save")
            << QByteArray(R"({"name":"Noon"})") << 200 << QByteArray("{}")
            << u"rest/system/documents/1"_s << QByteArray("null");
        // Removes the one document at the path; 7/x below it remains. Deleting a device through
        // its collection behaves differently, see deviceRoutes_data.
        QTest::newRow("delete leaves the children")
            << QByteArray("DELETE") << QByteArray("/rest/system/documents/7") << QByteArray() << 200
            << QByteArray("{}") << u"rest/system/documents/7/x"_s << QByteArray("{}");
        QTest::newRow("delete of nothing")
            << QByteArray("DELETE") << QByteArray("/rest/system/documents/8") << QByteArray() << 404
            << QByteArray("{}") << u"rest/system/documents/8"_s << QByteArray("null");
        QTest::newRow("unknown method")
            << QByteArray("PATCH") << QByteArray("/rest/system/documents") << QByteArray("{}")
            << 405 << QByteArray("{}") << u"rest/system/documents"_s << scenes;
        // The tree has a document at this very path, yet the answer comes from the user accounts.
        // The tree's document is neither shown nor changed.
        QTest::newRow("users answer in place of the tree")
            << QByteArray("GET") << QByteArray("/rest/system/users/administrator") << QByteArray()
            << 200 << QByteArray(R"({"username":"administrator","superUser":true,"accessList":[]})")
            << u"rest/system/users/administrator"_s << QByteArray(R"({"shadowed":true})");
        // Each message's body travels as JSON text inside the batch's JSON.
        const Json batch{{"messages",
                          {{{"action", "PUT"},
                            {"url", "rest/system/documents/7"},
                            {"body", R"({"name":"Late"})"}},
                           {{"action", "GET"},
                            {"url", "rest/system/documents/"},
                            {"parameters", {"showChildren"}}}}}};
        // Each result repeats the action and url as they were sent, so the second keeps its
        // trailing slash even though it is answered like the path without one. Its body already
        // shows "Late" from the first message, which means that the messages run in order on the
        // same tree.
        const Json results{
            {"messages",
             {{{"action", "PUT"},
               {"url", "rest/system/documents/7"},
               {"errorCode", 200},
               {"body", "{}"},
               {"contentType", "application/json"}},
              {{"action", "GET"},
               {"url", "rest/system/documents/"},
               {"errorCode", 200},
               {"body",
                R"({"scenes":[],"sceneCount":0,"rest/system/documents":)"
                R"({"rest/system/documents/7":{"name":"Late"},"rest/system/documents/7/x":{}}})"},
               {"contentType", "application/json"}}}}};
        QTest::newRow("batch messages see each other")
            << QByteArray("POST") << QByteArray("/rest") << QByteArray::fromStdString(batch.dump())
            << 200 << QByteArray::fromStdString(results.dump()) << u"rest/system/documents/7"_s
            << QByteArray(R"({"name":"Late"})");
    }

    void answer()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, path);
        QFETCH(QByteArray, document);

        // Built for each row, so a row that deletes or renames something does not affect the next
        // one.
        GatewayState state{ResourceTree(), UserAccounts(u"secret"_s)};
        state.tree.set(u"rest/system/documents"_s, parsed(R"({"scenes":[],"sceneCount":0})"));
        state.tree.set(u"rest/system/documents/7"_s, parsed(R"({"name":"Evening"})"));
        state.tree.set(u"rest/system/documents/7/x"_s, Json::object());
        // Sorts right after the stored files and their children, yet is none of them.
        state.tree.set(u"rest/system/documentsake"_s, Json::object());
        // Gives the users row something in the tree that the accounts must take precedence over.
        state.tree.set(u"rest/system/users/administrator"_s, parsed(R"({"shadowed":true})"));
        const Router router = makeGatewayRouter();

        const HttpAnswer result = router.answer(
            RouteRequest::fromTarget(method, target, body, UserAccounts::administrator()), state);

        QCOMPARE(result.status, status);
        // Both sides go through normalized because the expected texts are typed by hand.
        QCOMPARE(normalized(result.body), normalized(answer));
        // A path without a document turns into a null Json, which dumps as "null". That is how the
        // rows write "nothing there", so one comparison serves both outcomes.
        QCOMPARE(QByteArray::fromStdString(state.tree.get(path).value_or(Json()).dump()),
                 normalized(document));
    }

    // Posts a project with a nested floor and room, then a second floor, and checks that each
    // level has an id: a fresh one where none was sent, the given one where there was.
    void createdStructuresGiveIdsToWhatTheyHold()
    {
        GatewayState state{ResourceTree(), UserAccounts(u"secret"_s)};
        state.tree.set(u"rest/devices/structures"_s, parsed(R"({"projects":[]})"));
        const Router router = makeGatewayRouter();
        // Works on the captured state, so the second post finds the project made by the first.
        const auto post = [&](const QByteArray &target, const char *body) {
            return router.answer(RouteRequest::fromTarget("POST", target, QByteArray(body),
                                                          UserAccounts::administrator()),
                                 state);
        };
        const HttpAnswer project =
            post("/rest/devices/structures",
                 R"({"name":"B","floors":[{"name":"F","rooms":[{"name":"R"}]}]})");
        QCOMPARE(project.status, 200);
        const QString projectId =
            QString::fromStdString(Json::parse(project.body.toStdString()).at("resourceId"));
        // A POST to a project adds a floor to it. One of its rooms brings its own id, the other
        // does not.
        const HttpAnswer floor = post("/rest/devices/structures/" + projectId.toUtf8(),
                                      R"({"name":"G","rooms":[{"name":"S"},{"id":"kept"}]})");
        QCOMPARE(floor.status, 200);
        const Json stored = *state.tree.get(u"rest/devices/structures/"_s + projectId);
        // Gathers the ids in document order: project, then each floor followed by its rooms.
        QStringList ids{projectId};
        for (const Json &level : stored.at("floors")) {
            ids.append(QString::fromStdString(level.at("id")));
            for (const Json &room : level.at("rooms")) {
                ids.append(QString::fromStdString(room.at("id")));
            }
        }
        // One project, floor F with room R, and floor G with its two rooms: 1 + 2 + 3 = 6.
        QCOMPARE(ids.size(), 6);
        // The new floor goes to the end of the list and its second room is the last one visited,
        // so this entry is the id that was sent and must not be replaced.
        QCOMPARE(ids.last(), u"kept"_s);
        // A set drops duplicates, so six entries mean that no id was given out twice, not even
        // across levels or between the two requests.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 6);
        QVERIFY(!ids.contains(QString()));
    }

    // Each create used to list every project anew (an import of many
    // projects grew with their square); the listing of created projects is
    // still in path order, also once ids gain a digit, and matches what a
    // change of one project lists.
    void createdStructuresAreListedInPathOrder()
    {
        GatewayState state{ResourceTree(), UserAccounts(u"secret"_s)};
        state.tree.set(u"rest/devices/structures"_s, parsed(R"({"projects":[]})"));
        const Router router = makeGatewayRouter();
        const auto send = [&](const QByteArray &method, const QByteArray &target,
                              const char *body) {
            return router.answer(RouteRequest::fromTarget(method, target, QByteArray(body),
                                                          UserAccounts::administrator()),
                                 state);
        };
        QStringList created;
        // Enough projects for the ids to pass from one digit to two, which is where the order of
        // creation and the order of paths part.
        for (int i = 0; i < 12; ++i) {
            const HttpAnswer answer = send("POST", "/rest/devices/structures", R"({"name":"B"})");
            QCOMPARE(answer.status, 200);
            created.append(
                QString::fromStdString(Json::parse(answer.body.toStdString()).at("resourceId")));
        }
        // Reads the collection from the tree on each call, so it can be used before and after a
        // change.
        const auto listed = [&] {
            QStringList ids;
            const Json collection = *state.tree.get(u"rest/devices/structures"_s);
            for (const Json &project : collection.at("projects")) {
                ids.append(QString::fromStdString(project.at("id")));
            }
            return ids;
        };
        QStringList inPathOrder = created;
        // Ids are compared as text, like paths: "10" comes before "2".
        std::sort(inPathOrder.begin(), inPathOrder.end());
        QVERIFY(inPathOrder != created); // the ids gained a digit
        QCOMPARE(listed(), inPathOrder);
        const QStringList afterCreates = listed();
        // Changing one project updates the listing in another way than creating one does; both
        // must arrive at the same order.
        QCOMPARE(
            send("PUT", "/rest/devices/structures/" + created.first().toUtf8(), R"({"name":"C"})")
                .status,
            200);
        QCOMPARE(listed(), afterCreates);
    }

    // Routes that treat devices specially, where the general ones would act on a single document
    // only.
    void deviceRoutes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The document at "path" afterwards; "null" when there is none.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("document");
        // Identify needs both members; the row without a duration leaves out identifyTime and is
        // refused.
        const QByteArray identify = R"({"identify":true,"identifyTime":30})";
        // The device is named in the query and the request goes to the collection. Its entry
        // leaves the list and the count drops from 2 to 1.
        QTest::newRow("delete by device id")
            << QByteArray("DELETE") << QByteArray("/rest/devices/lights?deviceId=11")
            << QByteArray() << 200 << u"rest/devices/lights"_s
            << QByteArray(R"({"deviceCount":1,"devices":[{"id":"12"}]})");
        // The same request seen from below: the device's onoff document must go as well, unlike a
        // plain DELETE, which leaves children in place.
        QTest::newRow("the deleted device's documents go")
            << QByteArray("DELETE") << QByteArray("/rest/devices/lights?deviceId=11")
            << QByteArray() << 200 << u"rest/devices/lights/11/onoff"_s << QByteArray("null");
        // An id that is not in the list is no error: the answer is 200, with list and count as
        // before.
        QTest::newRow("an unlisted device changes nothing")
            << QByteArray("DELETE") << QByteArray("/rest/devices/lights?deviceId=99")
            << QByteArray() << 200 << u"rest/devices/lights"_s
            << QByteArray(R"({"deviceCount":2,"devices":[{"id":"11"},{"id":"12"}]})");
        // Light 11 has no identify document at the start, so this PUT creates one, which a PUT to
        // an ordinary missing path does not do.
        QTest::newRow("identify is kept")
            << QByteArray("PUT") << QByteArray("/rest/devices/lights/11/identify") << identify
            << 200 << u"rest/devices/lights/11/identify"_s << identify;
        // The exception holds for known devices only; otherwise a write would leave a document
        // under a light that does not exist.
        QTest::newRow("identify of an unknown device")
            << QByteArray("PUT") << QByteArray("/rest/devices/lights/99/identify") << identify
            << 404 << u"rest/devices/lights/99/identify"_s << QByteArray("null");
        QTest::newRow("identify without a duration")
            << QByteArray("PUT") << QByteArray("/rest/devices/lights/11/identify")
            << QByteArray(R"({"identify":true})") << 400 << u"rest/devices/lights/11/identify"_s
            << QByteArray("null");
    }

    void deviceRoutes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(QByteArray, document);

        // Light 11 is listed and has documents of its own, 12 is only listed, and 99 appears
        // nowhere; the rows rely on these three situations.
        GatewayState state{ResourceTree(), UserAccounts(u"secret"_s)};
        state.tree.set(u"rest/devices/lights"_s,
                       parsed(R"({"deviceCount":2,"devices":[{"id":"11"},{"id":"12"}]})"));
        state.tree.set(u"rest/devices/lights/11"_s, parsed(R"({"id":"11"})"));
        state.tree.set(u"rest/devices/lights/11/onoff"_s, parsed(R"({"on":true})"));
        const Router router = makeGatewayRouter();

        const HttpAnswer result = router.answer(
            RouteRequest::fromTarget(method, target, body, UserAccounts::administrator()), state);

        // Only status and stored document are compared; the rows carry no expected body.
        QCOMPARE(result.status, status);
        QCOMPARE(QByteArray::fromStdString(state.tree.get(path).value_or(Json()).dump()),
                 normalized(document));
    }

    // Renames and deletes at the first, middle and last place, because an update that finds its
    // entry by position tends to go wrong at the ends.
    void aWriteChangesItsOwnListEntry_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        // The ids and names of the list afterwards.
        QTest::addColumn<QStringList>("listed");
        const QByteArray rename = "PUT";
        const QByteArray remove = "DELETE";
        const QByteArray callers = "/rest/devices/scenes/scenecallers/";
        QTest::newRow("rename the first")
            << rename << callers + "41" << QStringList{u"41 New"_s, u"42 B"_s, u"43 C"_s};
        QTest::newRow("rename the middle")
            << rename << callers + "42" << QStringList{u"41 A"_s, u"42 New"_s, u"43 C"_s};
        QTest::newRow("rename the last")
            << rename << callers + "43" << QStringList{u"41 A"_s, u"42 B"_s, u"43 New"_s};
        QTest::newRow("delete the first")
            << remove << callers + "41" << QStringList{u"42 B"_s, u"43 C"_s};
        QTest::newRow("delete the middle")
            << remove << callers + "42" << QStringList{u"41 A"_s, u"43 C"_s};
        QTest::newRow("delete the last")
            << remove << callers + "43" << QStringList{u"41 A"_s, u"42 B"_s};
    }

    // A collection's list follows a write to one of its elements, wherever
    // the element stands in it, and leaves the other entries alone.
    void aWriteChangesItsOwnListEntry()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QStringList, listed);

        GatewayState state{ResourceTree(), UserAccounts(u"secret"_s)};
        Json list = Json::array();
        // The first element spells out the pair type and the braced ones after it take the same
        // type.
        for (const auto &[id, name] : {std::pair("41", "A"), {"42", "B"}, {"43", "C"}}) {
            const std::string url = std::string("rest/devices/scenes/scenecallers/") + id;
            const Json caller{{"id", id},
                              {"name", name},
                              {"url", url},
                              {"type", "switchcaller"},
                              {"active", true}};
            // Each caller is stored twice, as a document of its own and as an entry in the
            // collection's list. The request goes to the former and the test looks at the latter.
            state.tree.set(QString::fromStdString(url), caller);
            list.push_back(caller);
        }
        state.tree.set(u"rest/devices/scenes/scenecallers"_s,
                       Json{{"callerCount", 3}, {"callers", list}});
        const Router router = makeGatewayRouter();

        // Only the PUT rows send a body, and they all give the name "New"; the target decides
        // which entry should show it.
        const QByteArray body = method == "PUT" ? QByteArray(R"({"name":"New"})") : QByteArray();
        const HttpAnswer result = router.answer(
            RouteRequest::fromTarget(method, target, body, UserAccounts::administrator()), state);

        QCOMPARE(result.status, 200);
        const Json collection = state.tree.get(u"rest/devices/scenes/scenecallers"_s).value();
        QStringList entries;
        for (const Json &entry : collection.at("callers")) {
            entries.append(QString::fromStdString(entry.at("id").get<std::string>() + ' '
                                                  + entry.at("name").get<std::string>()));
        }
        QCOMPARE(entries, listed);
        // The count has to move with the list: still 3 after a rename, 2 after a delete.
        QCOMPARE(collection.at("callerCount").get<qsizetype>(), listed.size());
    }

    // Event subscriptions come in batches; a write that changes a followed
    // value, and a push, make one message per subscribed client; the
    // unsubscribe ends those of the signing user only.
    void eventSubscriptions()
    {
        GatewayState state{ResourceTree(), UserAccounts(u"secret"_s)};
        // A second user is needed to show that unsubscribing does not reach beyond the one who
        // signs.
        state.users.add(u"other"_s, StandInUser{u"pass"_s, false, {}});
        state.tree.set(u"rest/devices/controls/switches/31"_s,
                       parsed(R"({"id":"31","buttonState":"released"})"));
        const Router router = makeGatewayRouter();
        // Signs as administrator unless told otherwise, and returns the status alone, since the
        // effects are read from state.subscriptions.
        const auto send = [&](QByteArray method, QByteArray target, QByteArray body,
                              QString user = UserAccounts::administrator()) {
            return router.answer(RouteRequest::fromTarget(method, target, body, user), state)
                .status;
        };
        // Builds one batch message that subscribes client c1 to buttonState. The body is dumped to
        // text first, as a batch carries bodies as JSON strings, and the query words go into
        // parameters.
        const auto message = [](const char *url, QStringList parameters) {
            Json names = Json::array();
            for (const QString &parameter : parameters) {
                names.push_back(parameter.toStdString());
            }
            return Json{
                {"action", "POST"},
                {"url", url},
                {"body", Json{{"id", "c1"}, {"subscriptionProperties", {"buttonState"}}}.dump()},
                {"parameters", names}};
        };
        const QByteArray batch = QByteArray::fromStdString(Json{
            {"messages",
             {message("rest/devices/controls/switches/31/event",
                      {u"subscribe"_s, u"username=administrator"_s}),
              message("rest/devices/controls/switches/99/event",
                      {u"subscribe"_s})}}}.dump());
        // The batch as a whole answers 200 although its second message is for switch 99, which
        // does not exist.
        QCOMPARE(send("POST", "/rest", batch), 200);
        // The same subscription sent directly, for client c2 and signed by the other user.
        QCOMPARE(send("POST", "/rest/devices/controls/switches/31/event?subscribe",
                      R"({"id":"c2","subscriptionProperties":["buttonState"]})", u"other"_s),
                 200);
        // Valid JSON, but an array where an object is expected.
        QCOMPARE(send("POST", "/rest/devices/controls/switches/31/event?subscribe", "[]"), 400);
        QCOMPARE(state.subscriptions.all().size(), size_t(2)); // 99 is no device

        // Nothing changed yet; then a write changes the followed state.
        QVERIFY(state.subscriptions.changesIn(state.tree).empty());
        // Goes from "released" to "pressed"; a write of the same value would not be a change to
        // report.
        QCOMPARE(send("PUT", "/rest/devices/controls/switches/31", R"({"buttonState":"pressed"})"),
                 200);
        // One message for each of the two clients. The call also marks the change as reported,
        // which is why the result is kept here and the next call comes back empty.
        const auto changes = state.subscriptions.changesIn(state.tree);
        QCOMPARE(changes.size(), size_t(2));
        QCOMPARE(changes.front().clientId, u"c1"_s);
        QCOMPARE(
            QByteArray::fromStdString(changes.front().message.dump()),
            normalized(R"({"url":"rest/devices/controls/switches/31","buttonState":"pressed"})"));
        QVERIFY(state.subscriptions.changesIn(state.tree).empty());

        // Signed by the administrator, so this ends c1's subscription and leaves c2's.
        QCOMPARE(send("POST", "/rest/system/subscriptions?unsubscribe", ""), 200);
        // A push hands over the value directly. It needs no write, and the tree still says
        // "pressed" here.
        const auto pushed = state.subscriptions.eventsFor(u"rest/devices/controls/switches/31"_s,
                                                          u"buttonState"_s, Json("released"));
        QCOMPARE(pushed.size(), size_t(1));
        QCOMPARE(pushed.front().clientId, u"c2"_s);
    }

    // A backup is listed from the third read of the list on, downloads under
    // its name, restores by replacing the whole configuration, and goes.
    void backupsAreMadeListedRestoredAndDeleted()
    {
        GatewayState state{ResourceTree(), UserAccounts(u"secret"_s)};
        state.tree.set(u"rest/devices/scenes"_s, parsed(R"({"sceneCount":1})"));
        // The route that restores a backup hands the unpacked site to this callback. Starting from
        // a new tree, and not writing over the old one, is what removes documents the backup
        // lacks; the new tree is given the old one's change counter.
        state.restore = [&state](const Json &site) {
            state.tree = ResourceTree(state.tree.changeCounter());
            state.tree.setAll(site);
        };
        const Router router = makeGatewayRouter();
        const auto send = [&](QByteArray method, QByteArray target, QByteArray body = {}) {
            return router.answer(
                RouteRequest::fromTarget(method, target, body, UserAccounts::administrator()),
                state);
        };
        // Each call sends a real GET and so counts as a read of the list. The checks below depend
        // on the number of calls, so none may be added or dropped between them.
        const auto listed = [&] {
            return parsed(send("GET", "/rest/system/backup").body).at("backups").dump();
        };

        // An empty name is refused and must not leave an entry, as the exact lists below would
        // show.
        QCOMPARE(send("POST", "/rest/system/backup?backupName=").status, 400);
        QCOMPARE(send("POST", "/rest/system/backup?backupName=b1").status, 200);
        QCOMPARE(listed(), std::string("[]"));
        QCOMPARE(listed(), std::string("[]"));
        // The third read is the first to show the backup, under the posted name with .tar.gz
        // added; the later requests must use that full name.
        QCOMPARE(listed(), std::string(R"(["b1.tar.gz"])"));

        const HttpAnswer archive = send("GET", "/rest/system/backup/archive?backupName=b1.tar.gz");
        QCOMPARE(archive.status, 200);
        QVERIFY(archive.headers.contains(std::pair<QByteArray, QByteArray>(
            "Content-Disposition", R"(attachment; filename="b1.tar.gz")")));
        // The download has to unpack to the complete current tree. This must be checked before the
        // lines below alter it.
        QCOMPARE(unpackSite(archive.body).value_or(Json()).dump(), state.tree.site().dump());

        // One document is changed and one is added, so the restore has to bring back an old value
        // and also remove what was not there when the backup was made.
        state.tree.set(u"rest/devices/scenes"_s, parsed(R"({"sceneCount":5})"));
        state.tree.set(u"rest/devices/lights"_s, Json::object());
        // A body that cannot be unpacked is answered with 400.
        QCOMPARE(send("POST", "/rest/system/backup/archive", "no archive").status, 400);
        QCOMPARE(send("POST", "/rest/system/backup/archive", archive.body).status, 200);
        QCOMPARE(state.tree.get(u"rest/devices/scenes"_s)->dump(),
                 std::string(R"({"sceneCount":1})"));
        QVERIFY(!state.tree.contains(u"rest/devices/lights"_s));

        // The backup is still there after the restore, so the first delete succeeds and only the
        // second finds nothing.
        QCOMPARE(send("DELETE", "/rest/system/backup/archive?backupName=b1.tar.gz").status, 200);
        QCOMPARE(send("DELETE", "/rest/system/backup/archive?backupName=b1.tar.gz").status, 404);
        QCOMPARE(listed(), std::string("[]"));
    }

    // Stores, lists, downloads and deletes files by name, with a name that needs escaping in a URL
    // and a file with no content.
    void fileStorage()
    {
        GatewayState state{ResourceTree(), UserAccounts(u"secret"_s)};
        const Router router = makeGatewayRouter();
        const auto send = [&](QByteArray method, QByteArray target, QByteArray body = {}) {
            return router.answer(
                RouteRequest::fromTarget(method, target, body, UserAccounts::administrator()),
                state);
        };
        // Empty content is valid and stores a file of size 0.
        QCOMPARE(send("POST", "/rest/system/filestorage",
                      R"({"filename":"migration_done.txt","content":""})")
                     .status,
                 200);
        // Leaving content out is an error, unlike sending it empty. The request after it uses the
        // same name, with content, and succeeds.
        QCOMPARE(send("POST", "/rest/system/filestorage", R"({"filename":"a b&c.json"})").status,
                 400);
        QCOMPARE(
            send("POST", "/rest/system/filestorage", R"({"filename":"a b&c.json","content":"{}"})")
                .status,
            200);
        const Json list = parsed(send("GET", "/rest/system/filestorage").body);
        QCOMPARE(list.at("fileCount").dump(), std::string("2"));
        // The file stored last comes first, so the list does not follow the order of storing.
        // Sizes are those of the content: "{}" is 2, the empty one 0.
        QCOMPARE(list.at("files").dump(),
                 std::string(
                     R"([{"name":"a b&c.json","size":2},{"name":"migration_done.txt","size":0}])"));
        // The query must be split at & before it is decoded: %26 belongs to the name, and decoding
        // first would cut it to "a b". The bare download word has no value and does not disturb
        // the lookup.
        const HttpAnswer file =
            send("GET", "/rest/system/filestorage/file?name=a%20b%26c.json&download");
        QCOMPARE(file.status, 200);
        QCOMPARE(file.body, QByteArray("{}"));
        // Names are matched with regard to case, so the capital M finds nothing and the file
        // remains for the next request.
        QCOMPARE(send("DELETE", "/rest/system/filestorage/file?name=Migration_done.txt").status,
                 404);
        QCOMPARE(send("DELETE", "/rest/system/filestorage/file?name=migration_done.txt").status,
                 200);
        // Of the two files only "a b&c.json" is left.
        QCOMPARE(state.storedFiles.size(), std::size_t(1));
    }
};

// Runs the tests with a core application, so no display is needed. The class is declared in a
// source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestStandInRoutes)

#include "tst_stand_in_routes.moc"
