/*
 * Builds a whole synthetic site in memory as one flat JSON object, in which a key is a resource
 * path such as "rest/devices/lights/1000" and the value is the body found there. A single pass
 * adds one kind of resource after another, and the device steps leave ids, scene paths and next
 * free bus addresses in shared members. Later steps read those members to link groups, callers,
 * task modules and rooms to devices that exist, so the order of the steps matters. Names, states
 * and links are derived from running indexes, without random numbers or a clock, so equal sizes
 * give equal sites.
 */
#include "site_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace orbilume::bench {

namespace {

using Json = nlohmann::json;

// These paths carry no leading slash, and the keys of the site are built from them in that form.
// Where a module's body needs the slash, taskModule puts it in front.
const std::string kLights = "rest/devices/lights";
const std::string kSensors = "rest/devices/controls/sensors";
const std::string kSwitches = "rest/devices/controls/switches";
const std::string kGroups = "rest/devices/lights/groups";
const std::string kSensorGroups = "rest/devices/controls/sensors/groups";
const std::string kScenes = "rest/devices/scenes";
const std::string kSceneCallers = "rest/devices/scenes/scenecallers";
const std::string kTaskModules = "rest/devices/taskmodules";
const std::string kInterfaces = "rest/mods/dali/interfaces";

// The position in this array decides what addLights writes: from 1 upwards a light gets a level,
// from 2 upwards a colour temperature, and position 2 also gets two white channels. Reordering the
// kinds would attach these to the wrong ones.
const std::array<const char *, 5> kLightKinds{"onofflight", "dimmablelight", "tunablewhitelight",
                                              "colorlight", "rgbwlight"};

// Ids go into the JSON as strings, so running numbers pass through here before they are used in a
// body or a path.
std::string number(int value)
{
    return std::to_string(value);
}

// The level is written as given, without clamping, so callers have to keep it within 1 to 254
// themselves.
Json levelControl(int level)
{
    return {{"level", level}, {"minLevel", 1}, {"maxLevel", 254}};
}

// As with the level, the value is not checked against the 2700 to 6500 written beside it.
Json colorControl(int value)
{
    return {{"colorTemperature", {{"minimum", 2700}, {"maximum", 6500}, {"value", value}}}};
}

/// One white channel of a tunable-white light.
Json channel(const std::string &light, const std::string &type)
{
    // The id is made from the light's own, so light 1002 gets "1002-coldwhite" and
    // "1002-warmwhite", distinct across lights.
    return {{"id", light + "-" + type}, {"type", type}, {"name", type}};
}

/// The short addresses of one DALI line: 64 for its control gear, and as
/// many again, apart, for its control devices (sensors and couplers).
constexpr int kAddressesPerLine = 64;

/// The bus entry of one device on its DALI line.
Json busEntry(int address, const std::string &serial)
{
    // Only the first six characters of the serial enter the GTIN, so ten neighbouring devices
    // share one: "L700000" to "L700009" all give "4050300L70000".
    return {{"daliAddress", {{"address", address}, {"is24bit", false}}},
            {"deviceIsReachable", true},
            {"serialNumber", serial},
            {"GTIN", std::string("4050300") + serial.substr(0, 6)},
            {"lampFailure", false}};
}

// Good for one run only: run() moves the site out and leaves the counters and id lists filled, so
// another site needs a new object.
class Generator
{
public:
    // The address vectors are sized from m_lines, which works because members are initialised in
    // the order of their declaration and m_lines is declared before them. Each line starts at
    // address 0.
    explicit Generator(const SiteSize &size)
        : m_size(size)
        , m_lines(lineCount(size))
        , m_gearAddresses(std::size_t(m_lines), 0)
        , m_controlAddresses(std::size_t(m_lines), 0)
    {}

    Json run()
    {
        // The three device steps come first because groups read the light ids, scene callers and
        // task modules the button ids, and structures all three lists. Scenes must likewise
        // precede task modules. A wrong order would not fail; it would quietly give empty groups
        // or modules without real targets.
        addLights();
        addSensors();
        addSwitches();
        addGroups();
        addSensorGroups();
        addScenes();
        addSceneCallers();
        addTaskModules();
        addInterfaces();
        addStructures();
        // A member is not moved implicitly on return, so without std::move the whole site would be
        // copied.
        return std::move(m_site);
    }

private:
    /// The lines asked for, or more where their devices would not fit.
    static int lineCount(const SiteSize &size)
    {
        // Division rounding up: 64 devices give 127 / 64 = 1 line, 65 give 128 / 64 = 2, and 0
        // give none.
        const auto linesFor = [](int devices) {
            return (devices + kAddressesPerLine - 1) / kAddressesPerLine;
        };
        // Gear and control devices are counted apart because they draw on separate addresses. As
        // soon as there is one device the result is at least 1, which keeps the modulo in line()
        // and nextAddress() from dividing by zero, even if no lines were asked for.
        return std::max({size.daliLines, linesFor(size.lightsPerKind * int(kLightKinds.size())),
                         linesFor(size.sensors + size.buttons)});
    }

    // Deals devices out to the lines in turn, with line numbers from 1: with 4 lines, device 0 is
    // on "1", device 3 on "4" and device 4 on "1" again.
    std::string line(int device) const { return number(1 + device % m_lines); }

    /// The next free short address on the device's line, from `addresses`.
    int nextAddress(std::vector<int> &addresses, int device)
    {
        // Uses the same modulo as line(), but from 0, so an address belongs to the line written in
        // the device's entry. With 4 lines, lights 0, 4 and 8 get addresses 0, 1 and 2 on the
        // first line.
        return addresses[std::size_t(device % m_lines)]++;
    }

    // Each call uses up a number, so a device's path must be asked for once and kept; a second
    // call would name a different entry. The number runs on across lines and device kinds and does
    // not restart per line.
    std::string busPath(int device)
    {
        return kInterfaces + std::string("/") + line(device) + std::string("/devices/")
               + number(++m_busEntries);
    }

    // The url is the path of the light's own bus entry, and interfaceId is the same line number
    // that busPath puts into that path.
    Json technology(int device, const std::string &url) const
    {
        return {{"type", "dali"},
                {"location", std::string("line ") + line(device)},
                {"url", url},
                {"interfaceId", line(device)}};
    }

    void addLights()
    {
        Json list = Json::array();
        // Runs on through the kinds while `index` restarts, which keeps the ids unique: with 10
        // lights per kind, kind 2 begins at device 20, id 1020.
        int device = 0;
        for (int kind = 0; kind < int(kLightKinds.size()); ++kind) {
            for (int index = 0; index < m_size.lightsPerKind; ++index, ++device) {
                const std::string id = number(1000 + device);
                const std::string url = kLights + std::string("/") + id;
                // Taken once and written in two places, as deviceId in the light and as the
                // address in its bus entry, so that the two agree.
                const int address = nextAddress(m_gearAddresses, device);
                const std::string deviceUrl = busPath(device);
                Json technologyInfo = technology(device, deviceUrl);
                technologyInfo["deviceId"] = number(address);
                Json light{{"id", id},
                           {"type", kLightKinds[std::size_t(kind)]},
                           {"name", std::string("Light ") + id},
                           {"url", url},
                           {"technologyInfo", std::move(technologyInfo)}};
                // The list gets a copy of the short form here; channels and the virtual flag added
                // below appear only in the light's own resource.
                list.push_back(light);
                if (kind == 2) {
                    light["channels"] = {{"coldwhite", channel(id, "coldwhite")},
                                         {"warmwhite", channel(id, "warmwhite")}};
                }
                light["virtual"] = false;
                m_site[url] = std::move(light);
                m_site[url + "/onoff"] = {{"on", device % 3 == 0}};
                if (kind > 0) {
                    // Stays within 1 to 254: device 253 gives 254, and device 254 starts again at
                    // 1.
                    m_site[url + "/levelcontrol"] = levelControl(device % 254 + 1);
                }
                if (kind >= 2) {
                    // Gives 2700 to 6499, inside the limits colorControl writes.
                    m_site[url + "/colorcontrol"] = colorControl(2700 + device % 3800);
                }
                // The bus entry points back at the light through publicUrl, while the light's
                // technologyInfo points at the entry, so either can be reached from the other.
                Json entry = busEntry(address, std::string("L") + number(700000 + device));
                entry["publicUrl"] = url;
                m_site[deviceUrl] = std::move(entry);
                m_lightIds.push_back(id);
            }
        }
        // Written after the loops because only then does `device` hold the total over the five
        // kinds.
        m_site[kLights] = {{"actionResend", Json::array()},
                           {"deviceCount", device},
                           {"devices", std::move(list)},
                           {"eventSupport", {{"active", true}}}};
    }

    // Unlike a light, a sensor refers to a technology resource below its own path and not to its
    // bus entry. The link between sensor and bus runs one way, from the entry to the sensor.
    void addSensors()
    {
        Json list = Json::array();
        for (int index = 0; index < m_size.sensors; ++index) {
            const int device = index;
            const std::string id = number(5000 + index);
            const std::string url = kSensors + std::string("/") + id;
            // Even indexes are motion sensors and odd ones light sensors; this one flag also picks
            // the type, the product name and the key in the bus entry.
            const bool motion = index % 2 == 0;
            const std::string technologyUrl = url + "/technology";
            Json sensor{
                {"id", id},
                {"type", motion ? "motionsensor" : "lightsensor"},
                {"name", std::string("Sensor ") + id},
                {"url", url},
                {"technologyInfo", {{"url", technologyUrl}, {"interfaceId", line(device)}}}};
            list.push_back(sensor);
            if (motion) {
                // Indexes 0, 4, 8 report motion and 2, 6, 10 do not, so half of the motion sensors
                // are active.
                sensor["motionDetected"] = index % 4 == 0;
            }
            // The tag cycles through 0 to 49 by index alone and is independent of the room in
            // which devicePositions places the sensor.
            sensor["tags"] = Json::array({std::string("room=") + number(index % 50)});
            m_site[url] = std::move(sensor);
            m_site[technologyUrl] = {{"productName", motion ? "PIR 360" : "Lux 2"},
                                     {"GTIN", std::string("40503001") + number(index % 10)},
                                     {"deviceIsReachable", true},
                                     {"serialNumber", std::string("S") + number(800000 + index)}};
            // The serial has to be built exactly as in the technology resource above, since both
            // describe the same device.
            Json entry = busEntry(nextAddress(m_controlAddresses, device),
                                  std::string("S") + number(800000 + index));
            // The key depends on the kind of sensor, so a reader of the bus entry can tell the two
            // apart by which key is present.
            entry[motion ? "publicMovementSensorUrl" : "publicBrightnessSensorUrl"] = url;
            m_site[busPath(device)] = std::move(entry);
            m_sensorIds.push_back(id);
        }
        m_site[kSensors] = {{"deviceCount", m_size.sensors}, {"devices", std::move(list)}};
    }

    // Takes addresses from the same counters as the sensors, so the buttons on a line carry on
    // where its sensors stopped. Line numbering starts again at index 0.
    void addSwitches()
    {
        Json list = Json::array();
        for (int index = 0; index < m_size.buttons; ++index) {
            const std::string id = number(7000 + index);
            // Kept in a variable because it is needed twice, as the button's technology url and as
            // the key of the coupler's entry below.
            const std::string url = kSwitches + std::string("/") + id;
            // Each button on a coupler of its own, found on its line.
            const std::string couplerUrl = busPath(index);
            Json button{{"id", id},
                        {"type", "pushbutton"},
                        {"name", std::string("Button ") + id},
                        {"url", url},
                        {"technologyInfo",
                         {{"type", "dali"},
                          {"location", "External"},
                          {"url", couplerUrl},
                          {"interfaceId", line(index)}}}};
            list.push_back(button);
            // The state and device information are added after the list has its copy, so they are
            // found only in the button's own resource.
            button["buttonState"] = "Released";
            button["deviceInformation"] = {
                {"gtin", "0x03a525f09035"},
                {"manufacturerName", "QUENTA"},
                {"serialNumber", std::string("B") + number(900000 + index)},
                {"productName", "LMS OrbiLume DALI KT7"}};
            m_site[url] = std::move(button);
            Json entry = busEntry(nextAddress(m_controlAddresses, index),
                                  std::string("B") + number(900000 + index));
            // The innermost braces make a key and value, the next an object of it, and the outer
            // ones the array's elements; with one pair fewer the array would not hold an object.
            entry["buttonParameters"] = Json::array({{{"publicUrl", url}}});
            m_site[couplerUrl] = std::move(entry);
            m_buttonIds.push_back(id);
        }
        m_site[kSwitches] = {{"deviceCount", m_size.buttons}, {"devices", std::move(list)}};
    }

    /// `count` light ids starting at `first`, wrapping around.
    Json someLights(int first, int count) const
    {
        Json devices = Json::array();
        // The check for an empty list also protects the modulo below from dividing by zero, and
        // the result is then an empty array. With 7 lights, first 5 and count 5 pick positions 5,
        // 6, 0, 1 and 2; with fewer lights than `count`, some appear twice.
        for (int index = 0; index < count && !m_lightIds.empty(); ++index) {
            const std::string &id = m_lightIds[std::size_t(first + index) % m_lightIds.size()];
            devices.push_back(
                {{"id", id}, {"type", "dimmablelight"}, {"url", kLights + std::string("/") + id}});
        }
        return devices;
    }

    void addGroups()
    {
        Json list = Json::array();
        for (int index = 0; index < m_size.groups; ++index) {
            const std::string id = number(10000 + index);
            const std::string url = kGroups + std::string("/") + id;
            const std::string type = index % 3 == 0 ? "colorgroup" : "group";
            // Groups take successive runs of five, so group 0 has lights 0 to 4 and group 3 has 15
            // to 19. Lights are shared between groups only once the runs wrap around.
            Json devices = someLights(index * 5, 5);
            list.push_back({{"id", id},
                            {"name", std::string("Group ") + id},
                            {"url", url},
                            {"type", type},
                            {"deviceCount", devices.size()}});
            // The device count stands before the moved device array on purpose: braced lists are
            // evaluated from left to right, and after the move the size would be lost. The floor
            // tag divides by the number of floors, which must therefore be at least 1 when there
            // are groups.
            m_site[url] = {
                {"id", id},
                {"url", url},
                {"name", std::string("Group ") + id},
                {"type", type},
                {"deviceCount", devices.size()},
                {"sceneCount", 0},
                {"devices", std::move(devices)},
                {"scenes", Json::array()},
                {"tags", Json::array({std::string("floor=") + number(index % m_size.floors)})}};
            // The three state resources are written for both group types, not only for colour
            // groups.
            m_site[url + "/onoff"] = {{"on", false}};
            m_site[url + "/levelcontrol"] = levelControl(200);
            m_site[url + "/colorcontrol"] = colorControl(4000);
        }
        m_site[kGroups] = {{"groupCount", m_size.groups},
                           {"groups", std::move(list)},
                           {"eventSupport", {{"active", true}}}};
    }

    // These groups have no members: both the list and the group's own resource give a count of 0.
    void addSensorGroups()
    {
        Json list = Json::array();
        for (int index = 0; index < m_size.sensorGroups; ++index) {
            const std::string id = number(20000 + index);
            const std::string url = kSensorGroups + std::string("/") + id;
            const std::string type = index % 2 == 0 ? "lightsensorgroup" : "motionsensorgroup";
            list.push_back({{"id", id},
                            {"name", std::string("Sensors ") + id},
                            {"url", url},
                            {"type", type},
                            {"deviceCount", 0}});
            m_site[url] = {
                {"id", id},     {"url", url},       {"name", std::string("Sensors ") + id},
                {"type", type}, {"deviceCount", 0}, {"devices", Json::array()}};
        }
        m_site[kSensorGroups] = {{"groupCount", m_size.sensorGroups}, {"groups", std::move(list)}};
    }

    void addScenes()
    {
        Json list = Json::array();
        for (int index = 0; index < m_size.scenes; ++index) {
            const std::string id = number(30000 + index);
            const std::string url = kScenes + std::string("/") + id;
            Json scene{{"id", id},
                       {"name", std::string("Scene ") + id},
                       {"url", url},
                       {"tags", Json::array()},
                       {"subScenes", Json::array()}};
            list.push_back(scene);
            m_site[url] = std::move(scene);
            // Whole paths are kept here, not bare ids as for the devices, because modules refer to
            // a scene by its path.
            m_sceneUrls.push_back(url);
        }
        m_site[kScenes] = {{"scenes", std::move(list)},
                           {"lastScene", Json::object()},
                           {"sceneCount", m_size.scenes},
                           {"defaultScenesList", Json::array()}};
    }

    void addSceneCallers()
    {
        Json list = Json::array();
        for (int index = 0; index < m_size.sceneCallers; ++index) {
            const std::string id = number(40000 + index);
            const std::string url = kSceneCallers + std::string("/") + id;
            Json caller{{"active", true},
                        {"id", id},
                        {"name", std::string("Caller ") + id},
                        {"type", "switchcaller"},
                        {"url", url}};
            list.push_back(caller);
            // Callers beyond the number of buttons reuse them from the start. Without buttons the
            // "devices" key is left out altogether instead of being written as an empty array.
            if (!m_buttonIds.empty()) {
                const std::string &button = m_buttonIds[std::size_t(index) % m_buttonIds.size()];
                caller["devices"] = Json::array({{{"id", button},
                                                  {"type", "pushbutton"},
                                                  {"name", std::string("Button ") + button},
                                                  {"url", kSwitches + std::string("/") + button}}});
            }
            m_site[url] = std::move(caller);
        }
        m_site[kSceneCallers] = {{"callerCount", m_size.sceneCallers},
                                 {"callers", std::move(list)}};
    }

    /// One task module of the eight kinds, the kind chosen by `index`.
    Json taskModule(int index, const std::string &id, const std::string &url) const
    {
        // Without scenes the path ends in id 0, which no generated scene has, as their ids start
        // at 30000.
        const std::string scene = m_sceneUrls.empty()
                                      ? kScenes + "/0"
                                      : m_sceneUrls[std::size_t(index) % m_sceneUrls.size()];
        const std::string button = m_buttonIds.empty()
                                       ? std::string()
                                       : kSwitches + std::string("/")
                                             + m_buttonIds[std::size_t(index) % m_buttonIds.size()];
        Json module{
            {"active", true}, {"id", id}, {"name", std::string("Module ") + id}, {"url", url}};
        // The kinds take turns, so any eight modules in a row contain each kind once; index 6, 14
        // and 22 are all scene sequencers.
        switch (index % 8) {
        case 0:
            module["type"] = "touchdim";
            module["isLinkable"] = true;
            module["input"] = std::string("/") + button;
            module["outputMode"] = {{"autoDefaultScene", false},
                                    {"switchOff", "MixedMode"},
                                    {"switchOn", "SceneMode"},
                                    {"mode", "LightMode"}};
            // The group's path is rebuilt from its index by the id rule of addGroups, so the 10000
            // must match there. std::max keeps the modulo from dividing by zero when there are no
            // groups.
            module["outputs"] =
                Json::array({{{"url", std::string("/") + kGroups + std::string("/")
                                          + number(10000 + index % std::max(1, m_size.groups))},
                              {"name", "G"},
                              {"id", "1"}}});
            break;
        case 1:
            module["type"] = "colortouchdim";
            module["colorMode"] = "HueSaturation";
            module["input"] = std::string("/") + button;
            module["dimStep"] = {{"value", 3}, {"runtimeType", "minMaxActive"}};
            module["outputScenes"] =
                Json::array({{{"state", "SwitchOnScene"}, {"sceneUrl", scene}}});
            break;
        case 2:
            module["type"] = "motionsensorcontrol";
            module["isLinkable"] = true;
            module["motionDetected"] = false;
            module["isMotionControlSwitchedOn"] = true;
            module["generalParameters"] = {{"shutOffDelay", 300}, {"switchOffTimeout", 3}};
            module["baseLight"] = {{"level", 100}, {"followUpTime", 60}};
            break;
        case 3:
            module["type"] = "thresholdcontrol";
            module["isLinkable"] = false;
            module["value"] = true;
            module["hysteresis"] = 5;
            module["setLevel"] = 200;
            module["switchOffScenes"] = Json::array();
            module["sceneCount"] = 0;
            module["switchOnScenes"] = Json::array({{{"url", scene}, {"name", "S"}}});
            break;
        // This kind has nothing beyond the four common fields and its type.
        case 4: module["type"] = "colorsequencer"; break;
        case 5:
            module["type"] = "booleansequencer";
            module["isLinkable"] = true;
            module["currentValue"] = true;
            module["sceneCount"] = 1;
            module["sequenceCount"] = 0;
            module["scenes"] = Json::array({{{"id", "s"},
                                             {"name", "S"},
                                             {"url", scene},
                                             {"sceneMemory", {{"active", true}, {"type", "x"}}}}});
            break;
        case 6:
            module["type"] = "scenesequencer";
            module["isLinkable"] = false;
            module["sceneSequenceCount"] = 0;
            module["input"] = "i";
            module["callSceneOnStart"] = false;
            module["ignoreSelfSceneCall"] = true;
            module["sceneCallCategories"] = Json::array({"systemany", "systemlight"});
            module["generalParameters"] = {{"eventing", Json::object()}};
            module["sceneCount"] = 0;
            // index / 8 numbers the scene sequencers from 0, and the first m_size.schedules of
            // them get events. For 40 schedules the last is at index 6 + 8 * 39 = 318, so at least
            // 319 task modules are needed. The call has to come after the defaults above, because
            // it replaces generalParameters and sceneSequenceCount.
            if (index / 8 < m_size.schedules) {
                addScheduleEvents(module, scene);
            }
            break;
        default:
            module["type"] = "automaticlightcontrol";
            module["isLinkable"] = true;
            module["tooBright"] = false;
            module["sceneCount"] = 0;
            module["generalParameters"] = {{"turnOffThreshold", {{"value", 3}}}};
            module["specificParameters"] = {
                {"speedUp", Json::object()},    {"speedDown", Json::object()},
                {"slowWindow", Json::object()}, {"slowWindowStep", Json::object()},
                {"fastWindow", Json::object()}, {"fastWindowStep", Json::object()},
                {"minDimLevel", Json::object()}};
            module["tags"] = Json::array({"switchFunction=touchDim"});
            break;
        }
        return module;
    }

    /// Three events of a schedule: two fixed times on working days and a
    /// sunset at the weekend, each calling the scene.
    static void addScheduleEvents(Json &module, const std::string &sceneUrl)
    {
        const auto day = [](int number) { return Json{{"value", std::to_string(number)}}; };
        const auto at = [](int hour, int minute) {
            return Json{{"hour", hour}, {"minute", minute}};
        };
        Json events = Json::array();
        Json sequence = Json::array();
        // Takes what follows the last slash, so "rest/devices/scenes/30003" gives "30003". If
        // there were no slash, npos + 1 wraps to 0 and the whole string would be used.
        const std::string sceneId = sceneUrl.substr(sceneUrl.rfind('/') + 1);
        // Five days with two events and two days with one make 12 events, one entry per day
        // because dayOfWeek holds a single day.
        for (int weekday = 1; weekday <= 7; ++weekday) {
            if (weekday <= 5) {
                events.push_back({{"hour", {{"value", "7"}}},
                                  {"minute", {{"value", "30"}}},
                                  {"dayOfWeek", day(weekday)}});
                events.push_back({{"hour", {{"value", "18"}}},
                                  {"minute", {{"value", "5"}}},
                                  {"dayOfWeek", day(weekday)}});
            } else {
                events.push_back(
                    {{"sunSet", {{"max", at(21, 30)}, {"min", at(17, 0)}, {"offset", -15}}},
                     {"dayOfWeek", day(weekday)}});
            }
        }
        // One sequence entry per event, with `index` equal to the event's position in the array.
        // This must run before `events` is moved into the module.
        for (int position = 0; position < int(events.size()); ++position) {
            sequence.push_back({{"index", position},
                                {"id", sceneId},
                                {"name", std::string("Scene ") + sceneId},
                                {"url", sceneUrl}});
        }
        module["generalParameters"] = {{"eventing", {{"events", std::move(events)}}}};
        module["sceneSequence"] = std::move(sequence);
        // Counted on the stored array, since `sequence` has been moved from by now.
        module["sceneSequenceCount"] = module["sceneSequence"].size();
    }

    void addTaskModules()
    {
        Json list = Json::array();
        for (int index = 0; index < m_size.taskModules; ++index) {
            const std::string id = number(50000 + index);
            const std::string url = kTaskModules + std::string("/") + id;
            Json module = taskModule(index, id, url);
            // The summary is read out of the finished module, so type and name cannot differ
            // between the two; it has to happen before the module is moved into the site.
            list.push_back({{"active", module["active"]},
                            {"id", id},
                            {"name", module["name"]},
                            {"type", module["type"]},
                            {"url", url}});
            m_site[url] = std::move(module);
        }
        m_site[kTaskModules] = {{"moduleCount", m_size.taskModules}, {"modules", std::move(list)}};
    }

    /// The DALI lines on the gateway's serial ports, each with its last bus scan.
    void addInterfaces()
    {
        Json instances = Json::array();
        // Runs from 1 to m_lines inclusive to match line(), so each url here is the start of the
        // paths busPath gave to the devices on that line.
        for (int index = 1; index <= m_lines; ++index) {
            const std::string url = kInterfaces + std::string("/") + number(index);
            instances.push_back({{"baseTechUrl", url},
                                 {"busShortCircuit", "false"},
                                 {"connectionState", "connected"},
                                 {"daliInstanceType", "uart"},
                                 {"setupInformation", ""}});
            // The scan is shown as finished, and its counts are fixed at 0 whatever number of
            // entries the line has.
            m_site[url + "/busscan"] = {
                {"active", false},
                {"foundDevices", 0},
                {"mode", "FullScan"},
                {"progress", 100},
                {"specificDeviceCount", {{"lights", 0}, {"sensors", 0}, {"switches", 0}}},
                {"doubleAddressingDetected", false},
                {"doubleAddressingDetection", false}};
        }
        m_site[kInterfaces] = {{"daliInstancesCount", m_lines},
                               {"daliInstancesFoundCount", 0},
                               {"daliInstances", std::move(instances)},
                               {"daliInstancesFound", Json::array()}};
    }

    /// One position per light, sensor and button, spread over the rooms of
    /// all floors; rooms are 10 by 8 metres in a row of four, two rows a floor.
    std::vector<Json> devicePositions(int roomCount) const
    {
        // Filled with empty arrays so that a room without devices has [] as its positions and not
        // null.
        std::vector<Json> positions(std::size_t(roomCount), Json::array());
        int device = 0;
        // `device` is captured by reference and runs on through the three calls below, so sensors
        // continue in the room after the last light instead of starting again in room 0. With any
        // device present, roomCount must be above 0.
        const auto place = [&](const std::vector<std::string> &ids, const std::string &kind,
                               int typesId) {
            for (const std::string &id : ids) {
                const int room = device % roomCount;
                const int slot = device / roomCount;
                const int column = room % 8 % 4;
                const int row = room % 8 / 4;
                // Devices sit on a grid of 12 by 9 places, 0.75 apart, which ends at 9.05 by 6.8
                // and so stays within the room; from slot 108 on, places repeat. With 48 rooms,
                // device 100 is in room 4 at slot 2: column 0, row 1, hence x = 2.3 and y = 8.8.
                positions[std::size_t(room)].push_back(
                    {{"id", std::string("pos-") + id},
                     {"positionx", column * 10.0 + 0.8 + (slot % 12) * 0.75},
                     {"positiony", row * 8.0 + 0.8 + (slot / 12 % 9) * 0.75},
                     {"positionz", 2.8},
                     {"typesId", typesId},
                     {"devices", Json::array({kind + std::string("/") + id})}});
                ++device;
            }
        };
        // The last argument is the id of an entry in the types list that addStructures writes, so
        // the two must be changed together.
        place(m_lightIds, kLights, 1);
        place(m_sensorIds, kSensors, 3);
        place(m_buttonIds, kSwitches, 2);
        return positions;
    }

    void addStructures()
    {
        // devicePositions has this 8, the four rooms to a row and the room size as literals of its
        // own; changing the layout here alone would put devices outside their rooms.
        const int roomsPerFloor = 8;
        std::vector<Json> positions = devicePositions(m_size.floors * roomsPerFloor);
        Json floors = Json::array();
        for (int floor = 0; floor < m_size.floors; ++floor) {
            Json rooms = Json::array();
            for (int room = 0; room < roomsPerFloor; ++room) {
                // Room 5 has its corners at (10, 8), (20, 8), (20, 16) and (10, 16), in order
                // around the outline. Each floor starts from the same origin.
                const double left = room % 4 * 10.0;
                const double top = room / 4 * 8.0;
                Json corners = Json::array({{{"x", left}, {"y", top}},
                                            {{"x", left + 10.0}, {"y", top}},
                                            {{"x", left + 10.0}, {"y", top + 8.0}},
                                            {{"x", left}, {"y", top + 8.0}}});
                // Room ids combine floor and room, so room 5 of floor 2 is "r205", while its
                // positions are at index 2 * 8 + 5 = 21. Each element is moved out exactly once.
                rooms.push_back(
                    {{"id", std::string("r") + number(floor * 100 + room)},
                     {"name", std::string("Room ") + number(room)},
                     {"sortIndex", room},
                     {"roomGeometry", std::move(corners)},
                     {"geometry", {{"height", 3.0}, {"offsetx", 0.0}, {"offsety", 0.0}}},
                     {"devicePositions",
                      std::move(positions[std::size_t(floor * roomsPerFloor + room)])}});
            }
            floors.push_back({{"id", std::string("f") + number(floor)},
                              {"name", std::string("Floor ") + number(floor)},
                              {"sortIndex", floor},
                              {"rooms", std::move(rooms)}});
        }
        Json project{
            {"id", "401"}, {"name", "Site"}, {"author", "Bench"}, {"floors", std::move(floors)}};
        // The project is stored in full twice, under its own path and in the project list. The
        // copy has to come first, because the next line moves the original.
        m_site["rest/devices/structures/401"] = project;
        m_site["rest/devices/structures"] = {{"projects", Json::array({std::move(project)})}};
        Json types = Json::array();
        for (int category = 0; category < 3; ++category) {
            // Ids are one above the category, giving 1 to 3, the values that devicePositions uses
            // as typesId.
            types.push_back({{"id", category + 1},
                             {"deviceCategory", category},
                             {"manufacturer", "Orbilume"},
                             {"model", "generic"},
                             {"toc", ""},
                             {"height", 0.0},
                             {"width", 0.0},
                             {"depth", 0.0}});
        }
        m_site["rest/devices/types"] = {{"types", std::move(types)}};
    }

    SiteSize m_size;
    int m_lines;
    /// The next free gear and control-device address of each line.
    std::vector<int> m_gearAddresses;
    std::vector<int> m_controlAddresses;
    // Flat, not nested: the slashes are part of the keys, so "…/1000" and "…/1000/onoff" are
    // separate entries side by side.
    Json m_site = Json::object();
    // The last number given out by busPath, so the first entry is 1.
    int m_busEntries = 0;
    // Filled in the order of creation, which someLights and devicePositions rely on for their runs
    // and places.
    std::vector<std::string> m_lightIds;
    std::vector<std::string> m_sensorIds;
    std::vector<std::string> m_buttonIds;
    std::vector<std::string> m_sceneUrls;
};

// Never gives less than 1, even for a count of 0, so a small factor cannot remove a kind of
// resource or make a divisor such as the number of floors zero. Halves round away from zero: 5 at
// 0.5 gives 3.
int scaledCount(int count, double factor)
{
    return std::max(1, int(std::lround(count * factor)));
}

} // namespace

// Each count is rounded by itself, so proportions can shift slightly at small factors. A count
// added to SiteSize needs a line here too, or it keeps its default at any scale. The scaled number
// of lines is only a minimum, which Generator raises if the devices need more.
SiteSize SiteSize::scaled(double factor)
{
    const SiteSize reference;
    SiteSize size;
    size.lightsPerKind = scaledCount(reference.lightsPerKind, factor);
    size.sensors = scaledCount(reference.sensors, factor);
    size.buttons = scaledCount(reference.buttons, factor);
    size.daliLines = scaledCount(reference.daliLines, factor);
    size.groups = scaledCount(reference.groups, factor);
    size.scenes = scaledCount(reference.scenes, factor);
    size.taskModules = scaledCount(reference.taskModules, factor);
    size.sensorGroups = scaledCount(reference.sensorGroups, factor);
    size.sceneCallers = scaledCount(reference.sceneCallers, factor);
    size.floors = scaledCount(reference.floors, factor);
    size.schedules = scaledCount(reference.schedules, factor);
    return size;
}

// Uses a fresh Generator for each call, so counters and id lists do not carry over from one site
// to the next.
Json generateSite(const SiteSize &size)
{
    return Generator(size).run();
}

} // namespace orbilume::bench
