/*
 * Sends sequences of requests through the complete router and compares the last status and one
 * JSON value with the expected ones. The data function describes each case as a row: a built-in
 * site, the steps, and where to look afterwards, either in the last answer or in the resource
 * tree. The test function builds a fresh state for each row, so no row depends on another and they
 * can be reordered or extended freely.
 */
#include "built_in_sites.h"
#include "gateway_state.h"
#include "route_request.h"

#include "routes/gateway_routes.h"

#include <QTest>

using namespace orbilume::tools;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

/// One signed request: "METHOD target" and its body.
struct Step
{
    // Method and target are separated by a single space. The test splits at spaces, so the target
    // must not contain one.
    QByteArray request;
    QByteArray body = {};
};

// Written as a request target with its leading slash; the rows drop that slash where they need the
// tree path. The steps below are built from these constants, so they must stay defined after them.
const QByteArray kBusScan = "/rest/mods/dali/interfaces/uart__dev_ttyAPP0/busscan";
const QByteArray kStart = R"({"active":true,"mode":"PartialScan"})";
const Step kStartScan{"PUT " + kBusScan, kStart};
const Step kOverview{"GET /rest/devices/devicescan"};
const Step kUpdateList{"GET /rest/mods/dali/ethernet/update"};

} // namespace

// Makes the type known to Qt's meta-type system, which carries the "steps" column. The macro has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Step)

/// The DALI module of the stand-in: scans and updates move on per read, and
/// lanes, bus power and scans change the documents as the gateway would.
class TestDaliRoutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Supplies the rows for `answer`; Qt Test pairs the two by the "_data" suffix. Column names
    // and types here must match the QFETCH lines there.
    void answer_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<int>("status");
        // Where to look afterwards: a resource path, or empty for the last
        // answer; then a JSON pointer into it and the value expected there.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QByteArray>("value");

        const QString uart = u"dali_uart"_s;
        const QString ethernet = u"dali_ethernet"_s;
        const QString busScan = QString::fromLatin1(kBusScan.mid(1));
        const QString hall = u"rest/mods/dali/interfaces/ethernet_001122aabbcc_9001"_s;
        // Starting alone does not advance the scan: progress stays at 0 until something is read.
        QTest::newRow("a scan starts at 0") << uart << QList<Step>{kStartScan} << 200 << busScan
                                            << u"/progress"_s << QByteArray("0");
        // The refused start must also leave the running scan's document in place, which the mode
        // shows.
        QTest::newRow("a second start while it runs: 500")
            << uart << QList<Step>{kStartScan, kStartScan} << 500 << busScan << u"/mode"_s
            << QByteArray(R"("PartialScan")");
        // Two reads bring the progress to 80, so each one adds 40. The value is looked up in the
        // tree, not in the overview's answer.
        QTest::newRow("each overview read moves it on")
            << uart << QList<Step>{kStartScan, kOverview, kOverview} << 200 << busScan
            << u"/progress"_s << QByteArray("80");
        // The empty path selects the answer itself: the read already reports the 40 that it
        // caused.
        QTest::newRow("a read of its bus scan moves it on")
            << uart << QList<Step>{kStartScan, {"GET " + kBusScan}} << 200 << QString()
            << u"/progress"_s << QByteArray("40");
        // Three reads would add up to 120, but the progress ends at 100 and the same answer shows
        // the scan as no longer started.
        QTest::newRow("at 100 the overview shows it ended")
            << uart << QList<Step>{kStartScan, kOverview, kOverview, kOverview} << 200 << QString()
            << u"/items/0"_s
            << QByteArray(
                   R"({"id":"uart__dev_ttyAPP0","isStarted":false,"progress":100,)"
                   R"("url":"rest/mods/dali/interfaces/uart__dev_ttyAPP0/busscan","busScanTime":0})");
        QTest::newRow("a scan can be stopped")
            << uart << QList<Step>{kStartScan, {"PUT " + kBusScan, R"({"active":false})"}} << 200
            << busScan << u"/active"_s << QByteArray("false");
        QTest::newRow("bus power set")
            << ethernet << QList<Step>{{"PUT /" + hall.toLatin1(), R"({"daliBusPower":"Off"})"}}
            << 200 << hall << u"/daliBusPower"_s << QByteArray(R"("Off")");
        // The empty pointer compares the whole answer, so the refusal must have {} as its body.
        // The line differs from the hall's only in its port.
        QTest::newRow("bus power of a line without it: 402")
            << ethernet
            << QList<Step>{{"PUT /rest/mods/dali/interfaces/ethernet_001122aabbcc_9002",
                            R"({"daliBusPower":"On"})"}}
            << 402 << QString() << QString() << QByteArray("{}");
        // The tree must still hold "On", so a refused value changes nothing.
        QTest::newRow("an unknown bus power: 400")
            << ethernet << QList<Step>{{"PUT /" + hall.toLatin1(), R"({"daliBusPower":"Max"})"}}
            << 400 << hall << u"/daliBusPower"_s << QByteArray(R"("On")");
        // The interface's name joins the MAC address without its colons and the port:
        // 00:11:22:AA:BB:EE and 9001 give ethernet_001122AABBEE_9001, with the letters' case kept.
        QTest::newRow("a lane entered by hand gets its interface")
            << ethernet
            << QList<Step>{{"POST /rest/mods/dali/ethernet",
                            R"({"ethernetDevicesToUse":[{"macAddress":"00:11:22:AA:BB:EE",)"
                            R"("port":9001,"ipAddress":"192.0.2.20"}]})"}}
            << 200 << u"rest/mods/dali/interfaces/ethernet_001122AABBEE_9001"_s << u"/ipAddress"_s
            << QByteArray(R"("192.0.2.20")");
        // The expected null stands for a path that is not in the tree: the refused lane must not
        // leave an interface behind.
        QTest::newRow("an unknown lane without address: 404")
            << ethernet
            << QList<
                   Step>{{"POST /rest/mods/dali/ethernet",
                          R"({"ethernetDevicesToUse":[{"macAddress":"00:11:22:AA:BB:EE","port":9001}]})"}}
            << 404 << u"rest/mods/dali/interfaces/ethernet_001122AABBEE_9001"_s << QString()
            << QByteArray("null");
        // The query has the MAC address in upper case and the interface's path has it in lower
        // case, so the row also requires that the release finds it despite the difference.
        QTest::newRow("a released lane loses its interface")
            << ethernet
            << QList<
                   Step>{{"DELETE /rest/mods/dali/ethernet?macAddress=00:11:22:AA:BB:CC&port=9001"}}
            << 200 << hall << QString() << QByteArray("null");
        QTest::newRow("releasing a lane not in use: 404")
            << ethernet
            << QList<
                   Step>{{"DELETE /rest/mods/dali/ethernet?macAddress=00:11:22:AA:BB:DD&port=9002"}}
            << 404 << QString() << QString() << QByteArray("{}");
        // An empty result is still a success with both lists present, not a 404.
        QTest::newRow("a site without Ethernet interfaces lists no update")
            << uart << QList<Step>{kUpdateList} << 200 << QString() << QString()
            << QByteArray(R"({"gateways":[],"firmwares":[]})");
        // After five reads the first interface has finished at 100, the second stands at 50 and
        // the third is still at -1. The spelling "updateSuccessfull" is part of the compared
        // document and must stay as it is.
        QTest::newRow("the update takes one interface after the other")
            << ethernet
            << QList<Step>{{"POST /rest/mods/dali/ethernet/update?update"},
                           kUpdateList,
                           kUpdateList,
                           kUpdateList,
                           kUpdateList,
                           kUpdateList}
            << 200 << QString() << u"/gateways"_s
            << QByteArray(R"([{"hardware":"DEG-1","ip":"192.0.2.10","isConnected":true,)"
                          R"("name":"Hall coupler","updatePossible":false,"version":"1.0.0",)"
                          R"("updateSuccessfull":true,"progress":100},)"
                          R"({"hardware":"DEG-1","ip":"192.0.2.11","isConnected":false,)"
                          R"("name":"Store coupler","updatePossible":true,"version":"1.0.0",)"
                          R"("updateSuccessfull":false,"progress":50},)"
                          R"({"hardware":"DEG-1","ip":"192.0.2.12","isConnected":false,)"
                          R"("name":"Attic coupler","updatePossible":true,"version":"1.0.0",)"
                          R"("updateSuccessfull":false,"progress":-1}])");
    }

    void answer()
    {
        QFETCH(QString, site);
        QFETCH(QList<Step>, steps);
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(QString, pointer);
        QFETCH(QByteArray, value);

        // Built anew for each row, so scans, lanes and updates from an earlier row cannot carry
        // over.
        GatewayState state{ResourceTree(), UserAccounts(u"secret"_s)};
        state.tree.setAll(builtInSite(site));
        const Router router = makeGatewayRouter();
        HttpAnswer last;
        for (const Step &step : steps) {
            const QList<QByteArray> words = step.request.split(' ');
            // Only the last answer is kept. The statuses of earlier steps are not compared, so a
            // row that fails may have gone wrong in a step before the last. All steps are signed
            // as the administrator.
            last = router.answer(RouteRequest::fromTarget(words.at(0), words.at(1), step.body,
                                                          UserAccounts::administrator()),
                                 state);
        }

        QCOMPARE(last.status, status);
        // An empty path needs a last answer whose body is valid JSON, as parsing throws otherwise.
        // A path that is not in the tree gives null.
        const Json document = path.isEmpty() ? Json::parse(last.body.toStdString())
                                             : state.tree.get(path).value_or(Json());
        const Json::json_pointer at(pointer.toStdString());
        // An empty pointer means the whole document. A place that does not exist becomes null, so
        // a row cannot tell an absent value from a stored null.
        const Json found = document.contains(at) ? document.at(at) : Json();
        // Parsing and dumping the expected text removes differences in spacing. The JSON type
        // keeps the order of keys, so a row must list them in the same order as the document.
        QCOMPARE(QByteArray::fromStdString(found.dump()),
                 QByteArray::fromStdString(Json::parse(value.toStdString()).dump()));
    }
};

// Runs the test without a GUI application. The moc output is included below because the Q_OBJECT
// class is defined in a source file.
QTEST_GUILESS_MAIN(TestDaliRoutes)

#include "tst_dali_routes.moc"
