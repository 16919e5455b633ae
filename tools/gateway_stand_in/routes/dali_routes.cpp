/*
 * Answers a DALI gateway's requests for bus scans, bus power, Ethernet lanes and firmware updates
 * by reading and rewriting JSON documents in the shared `ResourceTree`. No clock drives the
 * simulated work: a scan or an update moves on one step when a client reads its state, so progress
 * depends on the number of GETs. `DaliRoutes::answer` picks the helper by method and path and
 * leaves the rest to `RouteModule::answer`, which then sees the tree already advanced. The helpers
 * work on a document taken out with `get`, and their changes count only once `set` stores it.
 * Taking a lane into use or releasing it changes the Ethernet list and the interface documents
 * together.
 */
#include "dali_routes.h"

#include "gateway_state.h"
#include "route_request.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = ResourceTree::Json;

const QString kInterfaces = u"rest/mods/dali/interfaces"_s;
const QString kEthernet = u"rest/mods/dali/ethernet"_s;
const QString kUpdate = u"rest/mods/dali/ethernet/update"_s;
const QString kDeviceScan = u"rest/devices/devicescan"_s;
/// Where the running firmware update keeps its place; no gateway resource.
const QString kUpdateRun = u"stand-in/dali/update-run"_s;

QString busScanPath(const QString &interfaceId)
{
    return kInterfaces + u'/' + interfaceId + u"/busscan"_s;
}

// The id is the last path segment of "baseTechUrl", so
// "rest/mods/dali/interfaces/ethernet_ABCD_50" gives "ethernet_ABCD_50". An instance without that
// key gives an empty id.
QString interfaceIdOf(const Json &instance)
{
    return QString::fromStdString(instance.value("baseTechUrl", std::string())).section(u'/', -1);
}

// Returns a list of its own, so callers may change the tree while they walk through the ids.
// Without an interfaces document the list is empty.
QStringList interfaceIds(const ResourceTree &tree)
{
    QStringList ids;
    const auto interfaces = tree.get(kInterfaces);
    if (interfaces) {
        for (const Json &instance : interfaces->value("daliInstances", Json::array())) {
            ids.append(interfaceIdOf(instance));
        }
    }
    return ids;
}

/// Moves a running scan on by one step; it ends at 100.
void advanceScan(ResourceTree &tree, const QString &interfaceId)
{
    auto scan = tree.get(busScanPath(interfaceId));
    // A stopped or finished scan keeps its progress; only a new start sets it back to 0.
    if (!scan || !scan->value("active", false)) {
        return;
    }
    // The cap makes the last step land exactly on 100, which also clears "active". With a step of
    // 30, say, a scan at 90 would go to 100 and not 120.
    const qint64 progress =
        std::min<qint64>(scan->value("progress", 0) + DaliRoutes::kScanStep, 100);
    (*scan)["progress"] = progress;
    (*scan)["active"] = progress < 100;
    tree.set(busScanPath(interfaceId), std::move(*scan));
}

// Sums up the scans of the listed interfaces. Each call also moves the running ones on by a step,
// so polling this summary finishes scans just as polling a single bus scan does.
HttpAnswer deviceScan(ResourceTree &tree)
{
    Json items = Json::array();
    bool anyActive = false;
    for (const QString &id : interfaceIds(tree)) {
        advanceScan(tree, id);
        // Read again after the step, because `advanceScan` stores its result in the tree and
        // returns nothing.
        const auto scan = tree.get(busScanPath(id));
        // An interface without a scan document is left out of the items and does not affect
        // "active".
        if (!scan) {
            continue;
        }
        const bool active = scan->value("active", false);
        anyActive = anyActive || active;
        items.push_back({{"id", id.toStdString()},
                         {"isStarted", active},
                         {"progress", scan->value("progress", 0)},
                         {"url", busScanPath(id).toStdString()},
                         {"busScanTime", 0}});
    }
    return HttpAnswer::json(
        200, {{"active", anyActive},
              {"itemCount", items.size()},
              {"items", items},
              {"mode", "FullScan"},
              {"order", "parallel"},
              {"specificDeviceCount", {{"lights", 0}, {"sensors", 0}, {"switches", 0}}}});
}

// Starts or stops a scan by the boolean "active" of the body. The checks run in order: an unknown
// path gives 404 before the body is looked at, then a bad body gives 400.
HttpAnswer startBusScan(ResourceTree &tree, const QString &path, const QByteArray &body)
{
    auto scan = tree.get(path);
    if (!scan) {
        return HttpAnswer::empty(404);
    }
    // With exceptions switched off, malformed text parses to a discarded value, which is no object
    // and so ends in the 400 below. A missing "active" becomes null and fails the boolean test in
    // the same way.
    const Json request = Json::parse(body.toStdString(), nullptr, false);
    if (!request.is_object() || !request.value("active", Json()).is_boolean()) {
        return HttpAnswer::empty(400);
    }
    // Stopping leaves "progress" where it was and also succeeds on an idle line. Starting a
    // running scan returns before `set`, so its progress is not reset.
    if (!request["active"].get<bool>()) {
        (*scan)["active"] = false;
    } else if (scan->value("active", false)) {
        // The line is being scanned already.
        return HttpAnswer::empty(500);
    } else {
        (*scan)["active"] = true;
        (*scan)["progress"] = 0;
        (*scan)["mode"] = request.value("mode", std::string("FullScan"));
    }
    tree.set(path, std::move(*scan));
    return HttpAnswer::empty(200);
}

HttpAnswer setBusPower(ResourceTree &tree, const QString &path, const QByteArray &body)
{
    auto details = tree.get(path);
    if (!details) {
        return HttpAnswer::empty(404);
    }
    if (!details->contains("daliBusPower")) {
        // No switchable bus power supply on this line.
        return HttpAnswer::empty(402);
    }
    const Json request = Json::parse(body.toStdString(), nullptr, false);
    // A body that is no object, or lacks the key, becomes null and matches none of the three
    // words. The comparison is exact, so "on" is refused with 400.
    const Json power = request.is_object() ? request.value("daliBusPower", Json()) : Json();
    if (power != "On" && power != "Off" && power != "Auto") {
        return HttpAnswer::empty(400);
    }
    (*details)["daliBusPower"] = power;
    tree.set(path, std::move(*details));
    return HttpAnswer::empty(200);
}

/// MAC addresses compare without regard to case, as the gateway reads them.
bool sameLane(const Json &entry, const std::string &mac, qint64 port)
{
    return QString::fromStdString(entry.value("macAddress", std::string()))
                   .compare(QString::fromStdString(mac), Qt::CaseInsensitive)
               == 0
           && entry.value("port", qint64(-1)) == port;
}

// Builds the id from the address without colons and the port: "AB:CD" and 50 give
// "ethernet_ABCD_50". Upper and lower case are kept, so two spellings that `sameLane` treats as
// equal still give different ids; callers must pass the stored spelling.
QString laneInterfaceId(const std::string &mac, qint64 port)
{
    QString digits = QString::fromStdString(mac);
    digits.remove(u':');
    return u"ethernet_"_s + digits + u'_' + QString::number(port);
}

/// Creates the interface of a lane taken into use: its instance, details and
/// bus scan.
void createLaneInterface(ResourceTree &tree, const Json &lane)
{
    // The lane must already hold "macAddress", "port", "ipAddress" and "name", as they are read
    // without a fallback.
    const QString id =
        laneInterfaceId(lane["macAddress"].get<std::string>(), lane["port"].get<qint64>());
    const QString url = kInterfaces + u'/' + id;
    Json interfaces = tree.get(kInterfaces)
                          .value_or(Json{{"daliInstancesCount", 0},
                                         {"daliInstancesFoundCount", 0},
                                         {"daliInstances", Json::array()},
                                         {"daliInstancesFound", Json::array()}});
    interfaces["daliInstances"].push_back({{"baseTechUrl", url.toStdString()},
                                           {"busShortCircuit", "false"},
                                           {"connectionState", "connected"},
                                           {"daliInstanceType", "ethernet"},
                                           {"setupInformation", ""}});
    // Taken from the array's length instead of being counted up, so the count cannot drift from
    // the list.
    interfaces["daliInstancesCount"] = interfaces["daliInstances"].size();
    tree.set(kInterfaces, std::move(interfaces));
    // Having "daliBusPower" here is what lets `setBusPower` accept this interface; without the key
    // it would answer 402.
    tree.set(url, {{"busscanUrl", busScanPath(id).toStdString()},
                   {"daliBusState", "ok"},
                   {"currentlyInUse", true},
                   {"currentlyInUseBy", "orbilume"},
                   {"ipAddress", lane["ipAddress"]},
                   {"macAddress", lane["macAddress"]},
                   {"manualEntry", lane.value("manualEntry", false)},
                   {"name", lane["name"]},
                   {"port", lane["port"]},
                   {"daliBusPower", "Auto"}});
    // A new line starts as idle with progress 100, so `advanceScan` leaves it alone until
    // `startBusScan` makes it active.
    tree.set(busScanPath(id),
             {{"active", false},
              {"foundDevices", 0},
              {"mode", "FullScan"},
              {"progress", 100},
              {"specificDeviceCount", {{"lights", 0}, {"sensors", 0}, {"switches", 0}}},
              {"doubleAddressingDetected", false},
              {"doubleAddressingDetection", false}});
}

// Undoes `createLaneInterface`: the instance, the details and the bus scan go. The id is compared
// with regard to case, so `mac` must be spelled as it was when the interface was created.
void removeLaneInterface(ResourceTree &tree, const std::string &mac, qint64 port)
{
    const QString id = laneInterfaceId(mac, port);
    if (auto interfaces = tree.get(kInterfaces)) {
        Json &instances = (*interfaces)["daliInstances"];
        instances.erase(
            std::remove_if(instances.begin(), instances.end(),
                           [&](const Json &instance) { return interfaceIdOf(instance) == id; }),
            instances.end());
        (*interfaces)["daliInstancesCount"] = instances.size();
        tree.set(kInterfaces, std::move(*interfaces));
    }
    tree.remove(kInterfaces + u'/' + id);
    tree.remove(busScanPath(id));
}

// Takes the requested lanes into use, first adding those the gateway does not list if the request
// gives their "ipAddress".
HttpAnswer useLanes(ResourceTree &tree, const QByteArray &body)
{
    auto list = tree.get(kEthernet);
    const Json request = Json::parse(body.toStdString(), nullptr, false);
    if (!list) {
        return HttpAnswer::empty(404);
    }
    if (!request.is_object() || !request.value("ethernetDevicesToUse", Json()).is_array()) {
        return HttpAnswer::empty(400);
    }
    // Both references point into the local `list`, so changes made through them reach the tree
    // only with the `set` after the loop.
    Json &available = (*list)["availableInstances"];
    Json &inUse = (*list)["interfacesInUse"];
    for (const Json &wanted : request["ethernetDevicesToUse"]) {
        if (!wanted.value("macAddress", Json()).is_string()
            || !wanted.value("port", Json()).is_number_integer()) {
            return HttpAnswer::empty(400);
        }
        const std::string mac = wanted["macAddress"].get<std::string>();
        const qint64 port = wanted["port"].get<qint64>();
        auto lane = std::find_if(available.begin(), available.end(),
                                 [&](const Json &entry) { return sameLane(entry, mac, port); });
        // A lane not in the list can only be added by hand, which needs an address to reach it;
        // without "ipAddress" the answer is 404.
        if (lane == available.end()) {
            if (!wanted.contains("ipAddress")) {
                return HttpAnswer::empty(404);
            }
            available.push_back({{"name", "DALI " + mac},
                                 {"currentlyInUse", false},
                                 {"currentlyInUseBy", ""},
                                 {"ipAddress", wanted["ipAddress"]},
                                 {"port", port},
                                 {"macAddress", mac},
                                 {"manualEntry", true}});
            // `push_back` may move the array's storage and invalidate `lane`, so the iterator is
            // taken anew and points at the entry just added.
            lane = available.end() - 1;
        }
        // Skipping a lane already in use keeps a repeated request, or the same lane twice in one
        // request, from creating a second instance.
        if ((*lane)["currentlyInUse"].get<bool>()) {
            continue;
        }
        (*lane)["currentlyInUse"] = true;
        (*lane)["currentlyInUseBy"] = "orbilume";
        // This stores a copy, so it has to follow the two assignments above for the entry to carry
        // the in-use marks.
        inUse.push_back(*lane);
        createLaneInterface(tree, *lane);
    }
    tree.set(kEthernet, std::move(*list));
    return HttpAnswer::empty(200);
}

/// "name=value" of the query; nothing when the name is absent.
std::optional<QString> queryValue(const RouteRequest &request, const QString &name)
{
    // The first item with the name wins. The value is all that follows the first "=", so "a=b=c"
    // gives "b=c", and a bare "a" gives an empty string, not nothing.
    for (const QString &item : request.query) {
        if (item.section(u'=', 0, 0) == name) {
            return item.section(u'=', 1);
        }
    }
    return std::nullopt;
}

HttpAnswer releaseLane(ResourceTree &tree, const RouteRequest &request)
{
    auto list = tree.get(kEthernet);
    const auto mac = queryValue(request, u"macAddress"_s);
    const auto portText = queryValue(request, u"port"_s);
    bool portValid = false;
    // `portValid` stays false when the port is absent or no number, so the -1 never gets past the
    // next check.
    const qint64 port = portText ? portText->toLongLong(&portValid) : -1;
    if (!list || !mac || !portValid) {
        return HttpAnswer::empty(!list ? 404 : 400);
    }
    const std::string macText = mac->toStdString();
    Json &inUse = (*list)["interfacesInUse"];
    const auto used = std::find_if(inUse.begin(), inUse.end(), [&](const Json &entry) {
        return sameLane(entry, macText, port);
    });
    if (used == inUse.end()) {
        return HttpAnswer::empty(404);
    }
    // The interface id follows the gateway's own spelling of the address.
    const std::string storedMac = (*used)["macAddress"].get<std::string>();
    // Erasing invalidates `used`, which is why the address was copied out first.
    inUse.erase(used);
    // The lane stays among the available ones and is only marked free, so `useLanes` can find it
    // again, even if it was added by hand.
    for (Json &entry : (*list)["availableInstances"]) {
        if (sameLane(entry, macText, port)) {
            entry["currentlyInUse"] = false;
            entry["currentlyInUseBy"] = "";
        }
    }
    tree.set(kEthernet, std::move(*list));
    removeLaneInterface(tree, storedMac, port);
    return HttpAnswer::empty(200);
}

// Queues the names of the interfaces that are connected and have an update, in list order. A start
// during a run replaces that run and counts reads from 0 again.
HttpAnswer startUpdate(ResourceTree &tree)
{
    const auto list = tree.get(kUpdate);
    if (!list) {
        return HttpAnswer::empty(404);
    }
    Json queue = Json::array();
    for (const Json &gateway : list->value("gateways", Json::array())) {
        if (gateway.value("isConnected", false) && gateway.value("updatePossible", false)) {
            queue.push_back(gateway["name"]);
        }
    }
    tree.set(kUpdateRun, {{"queue", queue}, {"reads", 0}});
    return HttpAnswer::empty(200);
}

/// One read of the update list while an update runs: the n-th interface of
/// the run (from 0) is offline at reads 3n + 2 and 3n + 3 and back, updated,
/// from read 3n + 4; the first read after the start still shows the old
/// state. Two offline reads, as a restart is no instant: a program that also
/// reads the list for other reasons still sees each interface go away.
void advanceUpdate(ResourceTree &tree)
{
    auto run = tree.get(kUpdateRun);
    auto list = tree.get(kUpdate);
    if (!run || !list) {
        return;
    }
    const qint64 reads = (*run)["reads"].get<qint64>() + 1;
    (*run)["reads"] = reads;
    // Refers into `run`, so it is valid only until `run` is moved back into the tree at the end.
    const Json &queue = (*run)["queue"];
    for (Json &gateway : (*list)["gateways"]) {
        const auto at = std::find(queue.begin(), queue.end(), gateway["name"]);
        if (at == queue.end()) {
            continue;
        }
        // The place in the queue sets the turn. The second interface (index 1) gets 3 * 1 + 2 = 5:
        // offline at reads 5 and 6, updated from read 7.
        const qint64 offlineAt = 3 * qint64(at - queue.begin()) + 2;
        if (reads == offlineAt || reads == offlineAt + 1) {
            gateway["isConnected"] = false;
            gateway["progress"] = 50;
        } else if (reads > offlineAt + 1) {
            gateway["isConnected"] = true;
            gateway["updatePossible"] = false;
            gateway["updateSuccessfull"] = true;
            gateway["progress"] = 100;
        }
    }
    tree.set(kUpdate, std::move(*list));
    // The run ends on the read that brings the last interface back: with two queued, read 7 is the
    // first above 6. An empty queue ends on the first read.
    if (reads > 3 * qint64(queue.size())) {
        tree.remove(kUpdateRun);
    } else {
        tree.set(kUpdateRun, std::move(*run));
    }
}

} // namespace

// The device scan is named separately because its path lies outside "rest/mods/dali".
DaliRoutes::DaliRoutes()
    : RouteModule({u"rest/mods/dali"_s, kDeviceScan})
{}

HttpAnswer DaliRoutes::answer(const RouteRequest &request, GatewayState &state) const
{
    ResourceTree &tree = state.tree;
    const QString path = request.path();
    const QStringList &segments = request.segments;
    // An interface path has five segments, with the id at index 4; its bus scan adds "busscan" as
    // the sixth. The slash in the prefix keeps out paths that merely begin with the same letters.
    const bool isInterface = segments.size() == 5 && path.startsWith(kInterfaces + u'/');
    const bool isBusScan = segments.size() == 6 && path.startsWith(kInterfaces + u'/')
                           && segments.last() == u"busscan"_s;

    if (request.method == "GET") {
        if (path == kDeviceScan) {
            return deviceScan(tree);
        }
        // The step is taken before the document is served below, so the client sees the new
        // progress in this same answer.
        if (isBusScan) {
            advanceScan(tree, segments.at(4));
        } else if (path == kUpdate) {
            if (!tree.get(kUpdate)) {
                // A gateway without Ethernet interfaces has nothing to update.
                return HttpAnswer::json(
                    200, {{"gateways", Json::array()}, {"firmwares", Json::array()}});
            }
            advanceUpdate(tree);
        }
    } else if (request.method == "PUT") {
        if (isBusScan) {
            return startBusScan(tree, path, request.body);
        }
        if (isInterface) {
            return setBusPower(tree, path, request.body);
        }
    } else if (request.method == "POST") {
        // Only a POST without parameters takes lanes into use; one with a query goes on to the
        // base class.
        if (path == kEthernet && request.query.isEmpty()) {
            return useLanes(tree, request.body);
        }
        if (path == kUpdate && request.query.contains(u"update"_s)) {
            return startUpdate(tree);
        }
    } else if (request.method == "DELETE" && path == kEthernet) {
        return releaseLane(tree, request);
    }
    return RouteModule::answer(request, state);
}

} // namespace orbilume::tools
