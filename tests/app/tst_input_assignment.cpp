// The input assignment, input management and toggle-scene observer against
// the stand-in gateway: the state they publish, the bus events they fire and
// the writes the stand-in receives for each change of a pushbutton.

#include "logged_in_session.h"

#include "application/input_management/input_assignment_cubit.h"
#include "application/input_management/input_management_cubit.h"
#include "application/input_management/toggle_scene_observer_cubit.h"
#include "application/utils/update_state.h"
#include "core/event_bus.h"
#include "core/lifetime.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/scenes/light_scene_repository.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::application;
using namespace Qt::StringLiterals;
using domain::BasicSwitch;
using domain::OutputSceneSetting;
using domain::SwitchFunction;
using Json = nlohmann::ordered_json;
using Kind = InputAssignmentState::Kind;

namespace {

/// The lighting site with Spot 1 (dimmable) in Hall and Spot 2 (tunable
/// white) in Office, the pushbutton Door (31) and Door 2 (32).
Json site(bool plugAndPlay = false)
{
    // The fixture holds a resource under its own path and again as an entry in its collection.
    // Each edit here touches both places where both exist, so a listing and a single lookup tell
    // the same story.
    Json site = test::lightingSite();
    site["rest/devices/lights"]["devices"][1]["type"] = "wwcwlight";
    site["rest/devices/lights/12"]["type"] = "wwcwlight";
    const auto member = [](const char *id, const char *type, const char *name) {
        return Json{{"id", id}, {"type", type}, {"name", name}};
    };
    // The count and the array are set together. Hall gets only the dimmable light and Office only
    // the tunable-white one, a difference that switchingFunctionsKeepsTheGroupsThatSuit relies on.
    site["rest/devices/lights/groups/101"]["deviceCount"] = 1;
    site["rest/devices/lights/groups/101"]["devices"] =
        Json::array({member("11", "dimmablelight", "Spot 1")});
    site["rest/devices/lights/groups/102"]["deviceCount"] = 1;
    site["rest/devices/lights/groups/102"]["devices"] =
        Json::array({member("12", "wwcwlight", "Spot 2")});
    site["rest/devices/controls/switches"]["devices"].push_back(
        {{"id", "32"},
         {"type", "pushbutton"},
         {"name", "Door 2"},
         {"url", "rest/devices/controls/switches/32"}});
    // The count has to follow the entry pushed above: the listing now holds 31 and 32.
    site["rest/devices/controls/switches"]["deviceCount"] = 2;
    site["rest/devices/controls/switches/32"] = {{"id", "32"},
                                                 {"type", "pushbutton"},
                                                 {"name", "Door 2"},
                                                 {"url", "rest/devices/controls/switches/32"}};
    if (plugAndPlay) {
        site["rest/devices/taskmodules/690"] = {
            {"active", true},
            {"id", "690"},
            {"name", "Plug and play"},
            {"type", "touchdim"},
            {"url", "rest/devices/taskmodules/690"},
            {"input", "/rest/devices/controls/switches/broadcast"},
            {"outputMode",
             {{"mode", "LightMode"},
              {"switchOn", "LightMode"},
              {"switchOff", "LightMode"},
              {"autoDefaultScene", true}}}};
        // The listing copies the module from its own path, so it can only be built after module
        // 690 has been put there.
        site["rest/devices/taskmodules"] = {
            {"moduleCount", 1}, {"modules", Json::array({site["rest/devices/taskmodules/690"]})}};
    }
    return site;
}

/// The coupler of both pushbuttons, as the page gives it.
domain::AnyPhysicalDevice coupler(core::OrderedSet<QString> inputs = {u"31"_s, u"32"_s})
{
    return domain::PhysicalDevice(domain::PhysicalDevice::Fields{
        .id = u"rest/mods/dali/interfaces/1/devices/kt7"_s,
        .type = domain::DeviceType::basicSwitch,
        .logicalDeviceIds = std::move(inputs),
    });
}

/// Every write the stand-in received since the log was cleared, a batch as
/// its written messages: "METHOD path body".
QStringList writes(const test::Session &session)
{
    QStringList lines;
    // Brings direct requests and batched messages to one form. Reads are dropped, since the tests
    // compare only what changes the gateway.
    const auto add = [&lines](const std::string &method, QString target, const std::string &body) {
        if (method == "GET") {
            return;
        }
        // A direct target starts with a slash and a batched url may not, so one leading slash is
        // cut. The query goes too: "/rest/devices/taskmodules?a=1" becomes
        // "rest/devices/taskmodules".
        target = target.startsWith(u'/') ? target.mid(1) : target;
        QString line = QString::fromStdString(method) + u' ' + target.section(u'?', 0, 0);
        // Without a body the line ends at the path, with no trailing space, which is why a DELETE
        // can be compared as "DELETE rest/devices/taskmodules/690".
        if (!body.empty()) {
            line += u' ' + QString::fromStdString(body);
        }
        lines.append(line);
    };
    for (const auto &request : session.standIn->requestLog()) {
        const QString target = QString::fromUtf8(request.target);
        // A POST to "/rest?" is the envelope of a batch. It is unpacked into its messages in their
        // order, so an expected list reads the same whether or not the writes were batched. A
        // message must have an action and a url, as at() throws without them; a missing body
        // counts as empty.
        if (request.method == "POST" && target.startsWith(u"/rest?"_s)) {
            const auto batch = Json::parse(request.body.toStdString());
            for (const auto &message : batch.at("messages")) {
                add(message.at("action").get<std::string>(),
                    QString::fromStdString(message.at("url").get<std::string>()),
                    message.value("body", std::string()));
            }
        } else {
            add(request.method.toStdString(), target, request.body.toStdString());
        }
    }
    return lines;
}

// Keeps the order of the groups, so a comparison with a list of ids checks the order as well as
// the content.
QStringList idsOf(const std::vector<domain::Group> &groups)
{
    QStringList ids;
    for (const domain::Group &group : groups) {
        ids.append(group.id());
    }
    return ids;
}

/// Every update state of groups, scenes and logical devices on the bus, as
/// "Kind<Type>" in firing order.
class BusLog
{
public:
    // Listens from construction on, so a test creates the log after its preparing steps and then
    // sees only the events of the change it examines.
    explicit BusLog(const core::EventBus &bus)
    {
        follow<domain::Group>(bus, u"Group"_s);
        follow<domain::LightScene>(bus, u"LightScene"_s);
        follow<domain::AnyLogicalDevice>(bus, u"LogicalDevice"_s);
    }
    QStringList lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    // Subscribes to one type of update state. The callback holds this object's address, so a log
    // must stay where it was built and not be copied or moved.
    template<typename T>
    void follow(const core::EventBus &bus, QString type)
    {
        m_subscriptions.push_back(bus.on<UpdateState<T>>().listen(
            [this, type](const std::shared_ptr<const UpdateState<T>> &state) {
                // Failure is what remains: a state that is neither in progress nor finished is
                // logged under this name.
                QString kind = u"Failure"_s;
                if (dynamic_cast<const UpdateInProgress<T> *>(state.get())) {
                    kind = u"InProgress"_s;
                } else if (dynamic_cast<const UpdateFinished<T> *>(state.get())) {
                    kind = u"Finished"_s;
                }
                m_lines.append(kind + u'<' + type + u'>');
            }));
    }

    QStringList m_lines;
    // Declared after m_lines, so the subscriptions are destroyed before the list their callbacks
    // append to.
    std::vector<core::Subscription> m_subscriptions;
};

// A session with its assignment holder already loaded, the starting point of most tests here. The
// constructor selects no input itself, and the destructor closes the holder while the session is
// still alive.
struct Assignment
{
    explicit Assignment(bool plugAndPlay = false)
        : session(site(plugAndPlay))
    {
        // The session is preloaded before the holder is fetched and asked for its inputs. Passing
        // no preferred input leaves the selection to the holder, which takes 31, the first of the
        // coupler.
        session.preload();
        holder = session.get<InputAssignmentCubit>();
        test::runTask(holder->loadInputs(coupler(), std::nullopt));
    }
    ~Assignment()
    {
        // The holder is null when a test has taken it out, as releasedMidOperation does; there is
        // then nothing left to close.
        if (holder) {
            test::runTask(holder->close());
        }
    }

    const InputAssignmentState &state() const { return holder->state(); }
    // Needs a selected device that is a BasicSwitch, because both steps are dereferenced
    // unchecked. After loading a sensor or a device without inputs, read state() instead.
    const BasicSwitch &selected() const { return *state().selectedDevice->as<BasicSwitch>(); }
    // The id must belong to a group of the site, as the result is dereferenced without a check.
    // site() fills 101 and 102.
    domain::Group group(const char *id)
    {
        return *session.get<domain::GroupRepository>()->getById(QString::fromLatin1(id));
    }
    // Runs the lookup to its end and takes the first hit, so the id must exist in the site:
    // first() on an empty result is not allowed.
    domain::LightScene scene(const char *id)
    {
        return test::runTask(session.get<domain::LightSceneRepository>()->findByIds(
                                 {QString::fromLatin1(id)}))
            .first();
    }
    // Waits for the task and then delivers the events still queued, so that the state, the bus log
    // and the request log can be read straight afterwards.
    void run(QCoro::Task<> task)
    {
        test::runTask(std::move(task));
        test::flushEvents();
    }

    test::Session session;
    // Declared after the session and therefore destroyed before it.
    std::shared_ptr<InputAssignmentCubit> holder;
};

using Step = std::function<void(Assignment &)>;

} // namespace

// Lets a Step travel through the "start" column of releasedMidOperation, where each row is a
// function to run and not a value to compare.
Q_DECLARE_METATYPE(Step)

class TestInputAssignment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsTheDeviceAndSelectsItsInput()
    {
        Assignment assignment;
        QCOMPARE(assignment.state().kind, Kind::success);
        QCOMPARE(assignment.state().devicesList.size(), std::size_t(2));
        QCOMPARE(assignment.selected().id(), u"31"_s);
        QVERIFY(assignment.state().assignedSwitchFunction == SwitchFunction::inactive);
        // Every group is offered for an inactive input.
        QCOMPARE(idsOf(assignment.state().possibleGroups), (QStringList{u"101"_s, u"102"_s}));

        // A copy and not a reference into devicesList, because the next call makes the holder
        // publish a new state.
        const BasicSwitch door2 = *assignment.state().devicesList.at(1).as<BasicSwitch>();
        assignment.run(assignment.holder->loadInputs(coupler(), door2));
        QCOMPARE(assignment.selected().id(), u"32"_s);

        // A device without inputs: an empty success with both outputs unset.
        assignment.run(assignment.holder->loadInputs(coupler({}), std::nullopt));
        // Compares the whole state with a freshly made success state, so a selection or list left
        // over from the earlier load of 31 and 32 would show up here.
        QCOMPARE(assignment.state(), InputAssignmentState::of(Kind::success));
        QCOMPARE(assignment.state().outputScenes.size(), 2);
        QVERIFY(assignment.state().isFirstSceneUnassigned());
    }

    // Each row is the full list of writes in order. %1 stands for the path of the task module the
    // gateway creates and %2 for the bare id of the scene caller; both are known only after the
    // run and are filled in by the test.
    void eachFunctionIsWrittenInOrder_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<QStringList>("expected");
        const QString module = u"rest/devices/taskmodules/"_s;
        QTest::newRow("touch dim: module set up, then both press actions")
            << int(SwitchFunction::touchDim)
            << QStringList{
                   u"POST rest/devices/taskmodules {\"name\":\"Door\",\"type\":\"touchdim\"}"_s,
                   u"POST %1 {\"tags\":[\"switchFunction=touchDim\"]}"_s,
                   u"PUT %1 {\"input\":\"/rest/devices/controls/switches/31\"}"_s,
                   u"PUT %1 {\"active\":true}"_s,
                   u"PUT %1 {\"switchMode\":\"SwitchBoth\"}"_s,
                   u"PUT %1 {\"dimMode\":\"DimBoth\"}"_s,
               };
        QTest::newRow("colour touch dim: a colour touch dim")
            << int(SwitchFunction::colorTouchDim)
            << QStringList{
                   u"POST rest/devices/taskmodules {\"name\":\"Door\",\"type\":\"colortouchdim\"}"_s,
                   u"POST %1 {\"tags\":[\"switchFunction=colorTouchDim\"]}"_s,
                   u"PUT %1 {\"input\":\"/rest/devices/controls/switches/31\"}"_s,
                   u"PUT %1 {\"active\":true}"_s,
                   u"PUT %1 {\"switchMode\":\"SwitchBoth\"}"_s,
                   u"PUT %1 {\"dimMode\":\"DimBoth\"}"_s,
               };
        // Toggle scene shares the type "touchdim" with touch dim. The tag tells the two apart, and
        // dimming is switched off before the input is linked and the module made active.
        QTest::newRow("toggle scene: a touch dim without dimming")
            << int(SwitchFunction::toggleScene)
            << QStringList{
                   u"POST rest/devices/taskmodules {\"name\":\"Door\",\"type\":\"touchdim\"}"_s,
                   u"POST %1 {\"tags\":[\"switchFunction=toggleScene\"]}"_s,
                   u"PUT %1 {\"dimMode\":\"DimNone\"}"_s,
                   u"PUT %1 {\"input\":\"/rest/devices/controls/switches/31\"}"_s,
                   u"PUT %1 {\"active\":true}"_s,
               };
        QTest::newRow("scene: a switch caller")
            << int(SwitchFunction::scene)
            << QStringList{
                   u"POST rest/devices/scenes/scenecallers {\"name\":\"Door\",\"type\":\"switchcaller\"}"_s,
                   u"POST rest/devices/scenes/scenecallers/%2 {\"deviceUrl\":\"rest/devices/controls/switches/31\"}"_s,
                   u"PUT rest/devices/scenes/scenecallers/%2 {\"active\":true}"_s,
               };
        Q_UNUSED(module);
    }
    void eachFunctionIsWrittenInOrder()
    {
        QFETCH(int, function);
        QFETCH(QStringList, expected);
        Assignment assignment;
        // Cleared after the fixture has loaded, so that the first logged write is the one that
        // creates the module or the caller.
        assignment.session.standIn->clearRequestLog();

        assignment.run(assignment.holder->updateSwitchFunction(SwitchFunction(function)));

        QCOMPARE(assignment.state().kind, Kind::success);
        QVERIFY(assignment.selected().switchFunction() == SwitchFunction(function));
        // The ids the gateway gave are filled in from the log.
        const QStringList written = writes(assignment.session);
        QVERIFY2(!written.isEmpty(), "nothing was written");
        // The second write is the first one addressed to the new resource, so its path reveals the
        // id. From "POST rest/devices/taskmodules/7 {...}" the middle part is
        // "rest/devices/taskmodules/7", and its last segment "7" serves %2. With a single write
        // value(1) is empty, and the comparison below fails instead of reading past the end.
        const QString created = written.value(1).section(u' ', 1, 1);
        QStringList filled;
        for (const QString &line : expected) {
            // replace() leaves a line without a placeholder as it is, which the creating POST of
            // each row needs.
            filled.append(QString(line)
                              .replace(u"%1"_s, created)
                              .replace(u"%2"_s, created.section(u'/', -1)));
        }
        QCOMPARE(written, filled);
    }

    // The order matters on both sides: the gateway has to see the DELETE of module 690 before the
    // new scene caller, and listeners have to see plugAndPlayRemoved between loading and success.
    void plugAndPlayIsSwitchedOffBeforeTheSwitchIsWritten()
    {
        Assignment assignment(true);
        // Attached after the constructor has loaded the inputs, so the recorded kinds belong to
        // the change of function alone.
        test::StreamRecorder<InputAssignmentState> states(assignment.holder->stream());
        assignment.session.standIn->clearRequestLog();

        assignment.run(assignment.holder->updateSwitchFunction(SwitchFunction::scene));

        const QStringList written = writes(assignment.session);
        QCOMPARE(written.value(0), u"DELETE rest/devices/taskmodules/690"_s);
        QVERIFY(written.value(1).startsWith(u"POST rest/devices/scenes/scenecallers "_s));
        QList<Kind> kinds;
        for (const InputAssignmentState &state : states.values()) {
            kinds.append(state.kind);
        }
        QCOMPARE(kinds, (QList<Kind>{Kind::loading, Kind::plugAndPlayRemoved, Kind::success}));
    }

    // Every row starts from touch dim with Hall (101, dimmable) and Office (102, tunable white)
    // assigned. Colour touch dim keeps only 102, whose light is a "wwcwlight"; the other targets
    // keep no group.
    void switchingFunctionsKeepsTheGroupsThatSuit_data()
    {
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("to colour touch dim: the tunable-white group")
            << int(SwitchFunction::colorTouchDim) << QStringList{u"102"_s};
        QTest::newRow("to scene: none") << int(SwitchFunction::scene) << QStringList{};
        QTest::newRow("to toggle scenes: none")
            << int(SwitchFunction::toggleScene) << QStringList{};
        QTest::newRow("to inactive: none") << int(SwitchFunction::inactive) << QStringList{};
    }
    void switchingFunctionsKeepsTheGroupsThatSuit()
    {
        QFETCH(int, to);
        QFETCH(QStringList, kept);
        Assignment assignment;
        assignment.run(assignment.holder->updateSwitchFunction(SwitchFunction::touchDim));
        assignment.run(assignment.holder->updateOutputs(
            std::vector{assignment.group("101"), assignment.group("102")}));
        // Makes sure both groups really are assigned first; otherwise the rows that expect an
        // empty list would pass without proving anything.
        QCOMPARE(idsOf(assignment.state().assignedGroups), (QStringList{u"101"_s, u"102"_s}));
        BusLog bus(*assignment.session.get<core::EventBus>());

        assignment.run(assignment.holder->updateSwitchFunction(SwitchFunction(to)));

        QCOMPARE(assignment.state().kind, Kind::success);
        QCOMPARE(idsOf(assignment.state().assignedGroups), kept);
        // The bus sequence is the same for every row, even where no group is kept: three times in
        // progress, then three times finished, each in the order group, scene, device.
        QCOMPARE(bus.lines(),
                 (QStringList{u"InProgress<Group>"_s, u"InProgress<LightScene>"_s,
                              u"InProgress<LogicalDevice>"_s, u"Finished<Group>"_s,
                              u"Finished<LightScene>"_s, u"Finished<LogicalDevice>"_s}));
    }

    // Assigning the same group a second time may still write other things. Only writes to the
    // light groups and writes that carry an outputUrl are ruled out, so an empty log passes too.
    void outputsOfTheSameGroupsLinkNothing()
    {
        Assignment assignment;
        assignment.run(assignment.holder->updateSwitchFunction(SwitchFunction::touchDim));
        assignment.run(assignment.holder->updateOutputs(std::vector{assignment.group("101")}));
        assignment.session.standIn->clearRequestLog();

        assignment.run(assignment.holder->updateOutputs(std::vector{assignment.group("101")}));

        for (const QString &line : writes(assignment.session)) {
            QVERIFY2(!line.contains(u"rest/devices/lights/groups"_s), qPrintable(line));
            QVERIFY2(!line.contains(u"outputUrl"_s), qPrintable(line));
        }
        QCOMPARE(idsOf(assignment.state().assignedGroups), QStringList{u"101"_s});
    }

    // Walks one toggle-scene switch through its slots: both empty, first only, both, and first
    // only again. Completeness is checked after each step, as it depends on both slots and on
    // whether the user was already asked.
    void toggleScenesAreCompleteWithBothScenes()
    {
        Assignment assignment;
        assignment.run(assignment.holder->updateSwitchFunction(SwitchFunction::toggleScene));
        QVERIFY(!assignment.state().configurationIsComplete());
        QVERIFY(assignment.state().isFirstSceneUnassigned());

        assignment.run(assignment.holder->updateOutputs(domain::OutputLightScene(
            OutputSceneSetting::firstScene, {assignment.scene("201").id()})));
        // One of two scenes is not enough, though the first slot no longer counts as unassigned.
        QVERIFY(!assignment.state().configurationIsComplete());
        QVERIFY(!assignment.state().isFirstSceneUnassigned());

        // Asked once: complete until the next success state.
        assignment.holder->triggerOpenSideSheet(false);
        QVERIFY(assignment.state().configurationIsComplete());

        assignment.run(assignment.holder->updateOutputs(domain::OutputLightScene(
            OutputSceneSetting::secondScene, {assignment.scene("202").id()})));
        QVERIFY(assignment.state().configurationIsComplete());
        // The mark left by triggerOpenSideSheet is gone with the new success state, so the line
        // above is true because both scenes are set and not because the question was already
        // asked.
        QVERIFY(!assignment.state().configurationIncompleteDialogShown);

        // Clearing the second scene keeps the first.
        assignment.run(assignment.holder->updateOutputs(
            domain::OutputLightScene(OutputSceneSetting::secondScene, {})));
        // Read after the last update, so the reference shows the final slots.
        const auto &slots = assignment.state().outputScenes;
        // A slot is looked up as an optional within an optional: the outer one says whether the
        // key exists, the inner one whether a scene is set. value_or(std::nullopt) folds both into
        // one, so a missing key and an empty slot look alike.
        QCOMPARE(slots.value(OutputSceneSetting::firstScene).value_or(std::nullopt)->id(),
                 u"201"_s);
        QVERIFY(!slots.value(OutputSceneSetting::secondScene).value_or(std::nullopt));
        QVERIFY(!assignment.state().configurationIsComplete());
    }

    // The short press travels as switchMode and the long press as dimMode, in that order. "on"
    // becomes OnlySwitchOn and "up" becomes OnlyDimUp.
    void pressActionsAreWrittenShortFirst()
    {
        Assignment assignment;
        assignment.run(assignment.holder->updateSwitchFunction(SwitchFunction::touchDim));
        assignment.session.standIn->clearRequestLog();

        assignment.run(assignment.holder->updateButtonPressActions(
            domain::ShortButtonPressAction::on, domain::LongButtonPressAction::up));

        const QStringList written = writes(assignment.session);
        // Checked before at(0) and at(1), which must not be called on a shorter list.
        QCOMPARE(written.size(), 2);
        // Only the end of the line is compared, since the path before it contains the id the
        // gateway gave to the module.
        QVERIFY(written.at(0).endsWith(u"{\"switchMode\":\"OnlySwitchOn\"}"_s));
        QVERIFY(written.at(1).endsWith(u"{\"dimMode\":\"OnlyDimUp\"}"_s));
        QVERIFY(assignment.state().getShortButtonPressAction()
                == domain::ShortButtonPressAction::on);
        QVERIFY(assignment.state().getLongButtonPressAction() == domain::LongButtonPressAction::up);
    }

    void aSensorWritesNoPressActionsButStillReports()
    {
        Assignment assignment;
        const domain::AnyPhysicalDevice sensor =
            domain::PhysicalDevice(domain::PhysicalDevice::Fields{
                .id = u"rest/devices/controls/sensors/21/technology"_s,
                .type = domain::DeviceType::basicSensor,
                .logicalDeviceIds = {u"21"_s},
            });
        assignment.run(assignment.holder->loadInputs(sensor, std::nullopt));
        // A sensor input has no switch function at all, which differs from a pushbutton, whose
        // function is "inactive". Every group is still offered.
        QVERIFY(!assignment.state().assignedSwitchFunction);
        QCOMPARE(idsOf(assignment.state().possibleGroups), (QStringList{u"101"_s, u"102"_s}));
        BusLog bus(*assignment.session.get<core::EventBus>());
        assignment.session.standIn->clearRequestLog();

        assignment.run(assignment.holder->updateButtonPressActions(
            domain::ShortButtonPressAction::off, std::nullopt));

        QVERIFY(writes(assignment.session).isEmpty());
        QCOMPARE(assignment.state().kind, Kind::success);
        // With nothing to write there is no in-progress event and none for the logical device, but
        // listeners still hear that scenes and groups are finished.
        QCOMPARE(bus.lines(), (QStringList{u"Finished<LightScene>"_s, u"Finished<Group>"_s}));
        // "off" was asked for, yet the state goes on reporting the default, because a sensor keeps
        // no press action.
        QVERIFY(assignment.state().getShortButtonPressAction()
                == domain::BasicSwitch::defaultShortPressAction);
    }

    void aRefusedWriteEndsInFailure()
    {
        Assignment assignment;
        // Only the POST that creates a task module is refused with 403; other methods on that path
        // are answered as usual. This stops touch dim at its very first write.
        assignment.session.standIn->setStatusOverride(u"rest/devices/taskmodules"_s, 403, {},
                                                      "POST");
        BusLog bus(*assignment.session.get<core::EventBus>());

        assignment.run(assignment.holder->updateSwitchFunction(SwitchFunction::touchDim));

        QCOMPARE(assignment.state().kind, Kind::failure);
        QVERIFY(assignment.state().error.has_value());
        // Skips the three events fired before the refusal. The failures come as scene, group,
        // device, an order of their own that differs from the group, scene, device of a finished
        // change.
        QCOMPARE(bus.lines().mid(3), (QStringList{u"Failure<LightScene>"_s, u"Failure<Group>"_s,
                                                  u"Failure<LogicalDevice>"_s}));
        // Outside the success state the defaults hold.
        QVERIFY(assignment.state().configurationIsComplete());
        QVERIFY(assignment.state().getLongButtonPressAction()
                == domain::BasicSwitch::defaultLongPressAction);
    }

    // Ids are compared as text, character by character: "10" precedes "9" because '1' sorts before
    // '9', although 9 is the smaller number.
    void descriptionGoesToTheFirstSensorInTextOrder()
    {
        Json sensors = site();
        // Two sensors of one device: "10" comes before "9" in text order.
        const Json technology{{"url", "rest/devices/controls/sensors/9/technology"},
                              {"interfaceId", "1"}};
        for (const char *id : {"9", "10"}) {
            const std::string path = std::string("rest/devices/controls/sensors/") + id;
            const Json sensor{{"id", id},
                              {"type", "identifiableLightSensor"},
                              {"name", "Lux"},
                              {"url", path},
                              {"technologyInfo", technology}};
            sensors["rest/devices/controls/sensors"]["devices"].push_back(sensor);
            sensors[path] = sensor;
        }
        sensors["rest/devices/controls/sensors/9/technology"] = {{"productName", "Lux 2"}};
        // Built directly and not through Assignment, which always creates its own site and could
        // not take the two extra sensors.
        test::Session session(sensors);
        session.preload();
        auto management = session.get<InputManagementCubit>();
        // The ids are given as 9, 10 on purpose: taking the first one of the set, or the smallest
        // number, would choose 9 and fail the check below.
        const domain::AnyPhysicalDevice device = domain::PhysicalDevice(
            domain::PhysicalDevice::Fields{.id = u"lux"_s,
                                           .type = domain::DeviceType::basicSensor,
                                           .logicalDeviceIds = {u"9"_s, u"10"_s}});
        session.standIn->clearRequestLog();

        test::runTask(management->updateUserDescription(device, u"Entrance"_s));

        QVERIFY(management->state().is<UpdateFinished<domain::AnyPhysicalDevice>>());
        const QStringList written = writes(session);
        QVERIFY2(!written.isEmpty(), "nothing was written");
        for (const QString &line : written) {
            // Holds for each write, so a line addressed to sensor 9, or to the technology path
            // under it, fails the test.
            QVERIFY2(line.contains(u"sensors/10"_s), qPrintable(line));
        }
        session.standIn->clearRequestLog();
        // The same text again: nothing has changed, so nothing is written, but the state must
        // still end as finished for whoever waits for it.
        test::runTask(management->updateUserDescription(device, u"Entrance"_s));
        QVERIFY(writes(session).isEmpty());
        QVERIFY(management->state().is<UpdateFinished<domain::AnyPhysicalDevice>>());
        // Closed by hand, since no Assignment destructor does it here.
        test::runTask(management->close());
    }

    void everyToggleRequestReachesTheSection()
    {
        core::EventBus bus;
        ToggleSceneObserverCubit observer(bus);
        test::StreamRecorder<ToggleSceneObserver> states(observer.stream());
        // The value carried by the event does not matter: false and true both have to arrive as a
        // state whose value is true. Two events must give two states, even though these are equal;
        // only resetState brings the value back to false.
        bus.fire(ToggleSceneObserver(false));
        bus.fire(ToggleSceneObserver(true));
        test::flushEvents();
        QCOMPARE(states.values().size(), std::size_t(2));
        QVERIFY(states.values().at(0).value() && states.values().at(1).value());
        observer.resetState();
        test::flushEvents();
        QVERIFY(!observer.state().value());
        test::runTask(observer.close());
    }

    // Each row starts an operation, gives up its reference to the holder while the task is
    // pending, and only then runs the task to its end. This order is the point of the test:
    // running the task before reset() would merely test the ordinary case.
    void releasedMidOperation_data()
    {
        QTest::addColumn<Step>("start");
        QTest::newRow("function") << Step([](Assignment &assignment) {
            // Taking the holder out leaves null behind, so that the row has the fixture's
            // reference in hand and the destructor of Assignment does not try to close it.
            auto holder = std::exchange(assignment.holder, nullptr);
            auto pending = holder->updateSwitchFunction(SwitchFunction::touchDim);
            holder.reset();
            test::runTask(std::move(pending));
        });
        QTest::newRow("loading") << Step([](Assignment &assignment) {
            auto holder = std::exchange(assignment.holder, nullptr);
            auto pending = holder->loadInputs(coupler(), std::nullopt);
            holder.reset();
            test::runTask(std::move(pending));
        });
        QTest::newRow("description") << Step([](Assignment &assignment) {
            // This row releases a holder of another type. The assignment holder stays in the
            // fixture and is closed by its destructor as usual.
            auto holder = assignment.session.get<InputManagementCubit>();
            auto pending =
                holder->updateUserDescription(domain::PhysicalDevice(domain::PhysicalDevice::Fields{
                                                  .id = u"pir"_s, .logicalDeviceIds = {u"21"_s}}),
                                              u"Hall"_s);
            holder.reset();
            test::runTask(std::move(pending));
        });
    }
    void releasedMidOperation()
    {
        QFETCH(Step, start);
        Assignment assignment;
        // Released while its requests are still on their way, then answered.
        try {
            start(assignment);
        } catch (const core::ObjectReleasedError &) {
        }
        // Delivers late answers while the session still exists, so that a callback reaching for
        // the released holder would show up inside this test.
        test::flushEvents();
    }
};

QTEST_MAIN(TestInputAssignment)
#include "tst_input_assignment.moc"
