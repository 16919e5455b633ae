/*
 * Keeps the task modules and sensor groups that together control one group: an automatic light
 * control, a motion sensor control, touch dims and HCL sequencers. finalizeConfiguration is the
 * centre: it creates missing controls and sensor groups, connects them to the group and links the
 * modules with each other. Its steps check what already exists, so it can run again after a
 * failure or whenever a switch or sequencer is added. The object holds only ids, and the modules
 * themselves are looked up when needed. The unfinished and resume methods carry the ids of a
 * partly built configuration over to another object for the same purpose.
 */
#include "aggregated_group.h"

#include "core/qv_logger.h"
#include "infrastructure/rest_api/dto/input_task_modules_dto.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

// Used both as the type of the sensor group and as the first part of its name.
const QString kLightSensorGroup = u"lightsensorgroup"_s;
const QString kMotionSensorGroup = u"motionsensorgroup"_s;

/// The general parameters every new motion-sensor control gets.
Json defaultMotionSensorControlSettings()
{
    return Json{{"generalParameters",
                 {{"outputMode",
                   {{"mode", "LightMode"},
                    {"switchOn", "LightMode"},
                    {"switchOff", "LightMode"},
                    {"autoDefaultScene", true}}},
                  {"switchMode", "SwitchBoth"},
                  {"switchOffTimeout", 0}}}};
}

} // namespace

// Gives the sensor group a light or motion control listens to, and nothing for other kinds of
// module. One leading slash is removed, so "/12" becomes "12" and can be compared with the plain
// ids kept here; otherwise ensureInputAndOutput would set the same input again on each run.
std::optional<QString> sensorGroupInputOf(const dto::TaskModule &module)
{
    std::optional<QString> input;
    if (const auto *light = module.as<dto::AutomaticLightControl>()) {
        input = light->inputSensorGroupId();
    } else if (const auto *motion = module.as<dto::MotionSensorControl>()) {
        input = motion->inputSensorGroupId();
    }
    if (input && input->startsWith(u'/')) {
        return input->mid(1);
    }
    return input;
}

// A module without an output list counts as driving nothing.
bool drivesGroup(const dto::TaskModule &module, const QString &groupId)
{
    for (const dto::Output &output : module.outputs().value_or(QList<dto::Output>{})) {
        if (output.id() == groupId) {
            return true;
        }
    }
    return false;
}

AggregatedGroup::AggregatedGroup(Collaborators collaborators, QString groupId, QString groupName)
    : m_with(std::move(collaborators))
    , m_groupId(std::move(groupId))
    , m_groupName(std::move(groupName))
{}

AggregatedGroup::Unfinished AggregatedGroup::unfinished() const
{
    return {m_lightModule, m_lightGroup, m_motionModule, m_motionGroup, m_motionSettingsPending};
}

// Takes over earlier ids only where this object has none yet and the module is still known. Light
// and motion are decided separately, and each sensor group follows its module. If the earlier
// module is gone, nothing is taken over and the ensure methods create a new one.
void AggregatedGroup::resume(const Unfinished &earlier)
{
    const auto stored = [&](const std::optional<QString> &id) {
        return id && m_with.taskModules->hasId(*id);
    };
    if (!m_lightModule && stored(earlier.lightSensorTaskModuleId)) {
        m_lightModule = earlier.lightSensorTaskModuleId;
        m_lightGroup = earlier.lightSensorGroupId;
    }
    if (!m_motionModule && stored(earlier.motionSensorTaskModuleId)) {
        m_motionModule = earlier.motionSensorTaskModuleId;
        m_motionGroup = earlier.motionSensorGroupId;
        // Carried along so that a module created without its default settings still receives them
        // in the next finalizeConfiguration.
        m_motionSettingsPending = earlier.motionSettingsPending;
    }
}

void AggregatedGroup::addTouchDimTaskModule(const QString &moduleId)
{
    m_touchDims.insert(moduleId);
}

void AggregatedGroup::addHclSequencerTaskModule(const QString &moduleId)
{
    m_hclSequencers.insert(moduleId);
}

void AggregatedGroup::setMotionSensorTaskModuleAndSensorGroup(const QString &moduleId,
                                                              const QString &groupId)
{
    m_motionModule = moduleId;
    m_motionGroup = groupId;
}

void AggregatedGroup::setLightSensorTaskModuleAndSensorGroup(const QString &moduleId,
                                                             const QString &groupId)
{
    m_lightModule = moduleId;
    m_lightGroup = groupId;
}

// Returns a copy of the module as the requested kind, because the looked-up value ends with this
// call. An unknown id and a module of another kind both throw std::logic_error: an id kept here
// must name a module of the matching kind.
template<typename Module>
Module AggregatedGroup::storedModule(const QString &id) const
{
    const std::optional<dto::TaskModule> module = m_with.taskModules->get(id);
    if (!module) {
        throw std::logic_error("Task module " + id.toStdString() + " is not known");
    }
    const Module *variant = module->as<Module>();
    if (!variant) {
        throw std::logic_error("Task module " + id.toStdString() + " is of another kind");
    }
    return *variant;
}

// An empty result means that no module is set, while an id that no longer resolves throws in
// storedModule.
std::optional<dto::AutomaticLightControl> AggregatedGroup::automaticLightControlDto() const
{
    if (!m_lightModule) {
        return std::nullopt;
    }
    return storedModule<dto::AutomaticLightControl>(*m_lightModule);
}

std::optional<dto::MotionSensorControl> AggregatedGroup::motionSensorControlDto() const
{
    if (!m_motionModule) {
        return std::nullopt;
    }
    return storedModule<dto::MotionSensorControl>(*m_motionModule);
}

// A single sequencer that cannot be resolved fails the whole call, unlike touchDimInputSwitchIds,
// which skips unknown modules.
std::vector<dto::ColorSequencer> AggregatedGroup::hclSequencersDtos() const
{
    std::vector<dto::ColorSequencer> sequencers;
    for (const QString &id : m_hclSequencers) {
        sequencers.push_back(storedModule<dto::ColorSequencer>(id));
    }
    return sequencers;
}

// The outer optional tells whether a light sensor group is set at all; if it is, the caller has to
// await the task to get the group.
std::optional<QCoro::Task<dto::SensorGroup>> AggregatedGroup::lightSensorGroupDto()
{
    if (!m_lightGroup) {
        return std::nullopt;
    }
    return m_with.sensorGroups->getSensorGroup(*m_lightGroup);
}

std::optional<QCoro::Task<dto::SensorGroup>> AggregatedGroup::motionSensorGroupDto()
{
    if (!m_motionGroup) {
        return std::nullopt;
    }
    return m_with.sensorGroups->getSensorGroup(*m_motionGroup);
}

// Collects the switches behind the touch dims, without duplicates and without a leading slash.
// Modules that are no longer known or have no input switch are skipped.
core::OrderedSet<QString> AggregatedGroup::touchDimInputSwitchIds() const
{
    core::OrderedSet<QString> ids;
    for (const QString &moduleId : m_touchDims) {
        const std::optional<dto::TaskModule> module = m_with.taskModules->get(moduleId);
        if (!module) {
            continue;
        }
        std::optional<QString> switchId;
        if (const auto *touchDim = module->as<dto::TouchDim>()) {
            switchId = touchDim->inputSwitchId();
        } else if (const auto *colorTouchDim = module->as<dto::ColorTouchDim>()) {
            switchId = colorTouchDim->inputSwitchId();
        }
        if (switchId) {
            ids.insert(switchId->startsWith(u'/') ? switchId->mid(1) : *switchId);
        }
    }
    return ids;
}

// For the kind "HCL" and a group named "Office" this gives "HCL for group Office".
QString AggregatedGroup::nameFor(const QString &kind) const
{
    return kind + u" for group "_s + m_groupName;
}

// Both controls have to be ensured first, since the links below dereference their ids. Light links
// to motion, both link to each touch dim, and each sequencer links to light: two touch dims and
// one sequencer make 1 + 4 + 1 = 6 links.
QCoro::Task<> AggregatedGroup::finalizeConfiguration()
{
    auto alive = m_lifetime.token();
    auto ensuringLight = ensureAutomaticLightControl();
    co_await ensuringLight;
    alive.ensure();
    auto ensuringMotion = ensureMotionSensorControl();
    co_await ensuringMotion;
    alive.ensure();
    auto linkingControls = ensureLink(*m_lightModule, *m_motionModule);
    co_await linkingControls;
    alive.ensure();
    // Iterates over a copy, because the set may change while the loop is suspended at an await.
    // The sequencer loop does the same.
    for (const QString &touchDim : m_touchDims.toVector()) {
        auto fromLight = ensureLink(*m_lightModule, touchDim);
        co_await fromLight;
        alive.ensure();
        auto fromMotion = ensureLink(*m_motionModule, touchDim);
        co_await fromMotion;
        alive.ensure();
    }
    for (const QString &sequencer : m_hclSequencers.toVector()) {
        auto toLight = ensureLink(sequencer, *m_lightModule);
        co_await toLight;
        alive.ensure();
    }
}

// Creates only what has no id yet. The module id is kept as soon as the module exists, so if
// creating the sensor group fails, the next run continues with the same module instead of making a
// second one.
QCoro::Task<> AggregatedGroup::ensureAutomaticLightControl()
{
    auto alive = m_lifetime.token();
    if (!m_lightModule) {
        auto creating = m_with.taskModuleMapping->createTaskModule(
            dto::TaskModuleType::automaticlightcontrol, nameFor(u"automaticlightcontrol"_s));
        m_lightModule = co_await creating;
        alive.ensure();
    }
    if (!m_lightGroup) {
        auto creatingGroup =
            m_with.sensorGroups->createSensorGroup(nameFor(kLightSensorGroup), kLightSensorGroup);
        m_lightGroup = co_await creatingGroup;
        alive.ensure();
    }
    auto linking = ensureInputAndOutput(*m_lightModule, *m_lightGroup);
    co_await linking;
}

QCoro::Task<> AggregatedGroup::ensureMotionSensorControl()
{
    auto alive = m_lifetime.token();
    if (!m_motionModule) {
        auto creating = m_with.taskModuleMapping->createTaskModule(
            dto::TaskModuleType::motionsensorcontrol, nameFor(u"motionsensorcontrol"_s));
        m_motionModule = co_await creating;
        alive.ensure();
        m_motionSettingsPending = true;
    }
    // Separate from the creation above, so that a failed write is repeated on the next run. The
    // flag is cleared only after the settings have been written, and a module that is not pending
    // keeps the settings it has.
    if (m_motionSettingsPending) {
        auto settings =
            m_with.taskModules->updateRaw(*m_motionModule, defaultMotionSensorControlSettings());
        co_await settings;
        alive.ensure();
        m_motionSettingsPending = false;
    }
    if (!m_motionGroup) {
        auto creatingGroup =
            m_with.sensorGroups->createSensorGroup(nameFor(kMotionSensorGroup), kMotionSensorGroup);
        m_motionGroup = co_await creatingGroup;
        alive.ensure();
    }
    auto linking = ensureInputAndOutput(*m_motionModule, *m_motionGroup);
    co_await linking;
}

// Makes the sensor group the module's input and this object's group one of its outputs, skipping
// whatever is already in place. A module that cannot be looked up is treated as having neither.
QCoro::Task<> AggregatedGroup::ensureInputAndOutput(QString moduleId, QString sensorGroupId)
{
    auto alive = m_lifetime.token();
    const std::optional<dto::TaskModule> module = m_with.taskModules->get(moduleId);
    if (!module || sensorGroupInputOf(*module) != sensorGroupId) {
        auto input = m_with.taskModules->setTaskModuleInputSensorGroup(moduleId, sensorGroupId);
        co_await input;
        alive.ensure();
    }
    // Looked up again because the first copy dates from before the input was written.
    const std::optional<dto::TaskModule> current = m_with.taskModules->get(moduleId);
    if (!current || !drivesGroup(*current, m_groupId)) {
        auto output = m_with.taskModules->addOutputGroupToTaskModule(moduleId, m_groupId);
        co_await output;
    }
}

// The links of the source module are searched first, so repeated runs do not create the same link
// twice. An unknown source module throws instead of being linked blindly.
QCoro::Task<> AggregatedGroup::ensureLink(QString from, QString to)
{
    const std::optional<dto::TaskModule> module = m_with.taskModules->get(from);
    if (!module) {
        throw std::logic_error("Task module " + from.toStdString() + " is not known");
    }
    for (const dto::Link &link : module->links()) {
        if (link.id() == to) {
            co_return;
        }
    }
    auto linking = m_with.taskModules->linkTaskModules(from, to);
    co_await linking;
}

// Only a group of type colorgroup qualifies; a group that is not in the list counts as not
// supporting it.
QCoro::Task<bool> AggregatedGroup::groupSupportsHcl()
{
    auto alive = m_lifetime.token();
    auto listing = m_with.groups->getGroupList();
    const dto::GroupList list = co_await listing;
    alive.ensure();
    for (const dto::Group &group : list.groups()) {
        if (group.id() == m_groupId) {
            co_return group.type() == u"colorgroup";
        }
    }
    co_return false;
}

// Sets up at most one sequencer and does nothing if there already is one. The capability check
// comes first and can be switched off by the caller, which also saves reading the group list.
QCoro::Task<> AggregatedGroup::addHclIfNecessary(bool ignoreGroupCapability)
{
    auto alive = m_lifetime.token();
    if (!ignoreGroupCapability) {
        auto checking = groupSupportsHcl();
        const bool supported = co_await checking;
        alive.ensure();
        if (!supported) {
            co_return;
        }
    }
    if (!m_hclSequencers.isEmpty()) {
        co_return;
    }
    auto creating = m_with.taskModules->createTaskModule(u"colorsequencer"_s, nameFor(u"HCL"_s));
    const QString id = co_await creating;
    alive.ensure();
    auto loading = m_with.hclDefaultCurve->asJson();
    const Json curve = co_await loading;
    alive.ensure();
    auto posting = m_with.taskModules->addRaw(id, curve);
    co_await posting;
    alive.ensure();
    auto output = m_with.taskModules->addOutputGroupToTaskModule(id, m_groupId);
    co_await output;
    alive.ensure();
    // The id has to be in the set before finalizeConfiguration runs, because that method links the
    // sequencers it finds there to the light control.
    m_hclSequencers.insert(id);
    auto finalizing = finalizeConfiguration();
    co_await finalizing;
}

// Deletes from a copy of the set and empties the set only after the last deletion has succeeded.
QCoro::Task<> AggregatedGroup::removeHcl()
{
    auto alive = m_lifetime.token();
    for (const QString &id : m_hclSequencers.toVector()) {
        auto deleting = m_with.taskModules->deleteTaskModule(id);
        co_await deleting;
        alive.ensure();
    }
    m_hclSequencers = {};
}

// Takes the first module if the pushbutton has several. The answer depends on the mapping still
// knowing the module, so it has to be asked before that module is deleted.
std::optional<QString> AggregatedGroup::touchDimIdFor(const domain::BasicSwitch &pushbutton) const
{
    const std::vector<dto::TaskModule> modules =
        m_with.taskModuleMapping->getTaskModulesBySwitchId(pushbutton.id());
    return modules.empty() ? std::nullopt : std::optional(modules.front().id());
}

// Adds the group to the outputs of the pushbutton's module, records the module and activates it. A
// pushbutton without a module changes nothing of that, but the configuration is still completed.
QCoro::Task<> AggregatedGroup::addSwitch(domain::BasicSwitch pushbutton)
{
    auto alive = m_lifetime.token();
    if (const std::optional<QString> touchDim = touchDimIdFor(pushbutton)) {
        auto output = m_with.taskModules->addOutputGroupToTaskModule(*touchDim, m_groupId);
        co_await output;
        alive.ensure();
        // Recorded before finalizeConfiguration, which links both controls to the touch dims in
        // this set.
        m_touchDims.insert(*touchDim);
        auto activating = m_with.taskModules->activateTaskModule(*touchDim);
        co_await activating;
        alive.ensure();
    }
    auto finalizing = finalizeConfiguration();
    co_await finalizing;
}

// Forgets the touch dim in every case. With removeIdFromListOnly nothing is sent to the gateway,
// which suits a caller that deletes the module itself afterwards, as rewriteFunction does.
// Otherwise the links from both controls are removed, then the group is taken out of the module's
// outputs; the module itself stays.
QCoro::Task<> AggregatedGroup::removeSwitch(domain::BasicSwitch pushbutton,
                                            bool removeIdFromListOnly)
{
    auto alive = m_lifetime.token();
    const std::optional<QString> touchDim = touchDimIdFor(pushbutton);
    if (touchDim) {
        m_touchDims.remove(*touchDim);
    }
    if (removeIdFromListOnly || !touchDim) {
        co_return;
    }
    const std::vector<std::optional<QString>> controls{m_motionModule, m_lightModule};
    try {
        for (const std::optional<QString> &control : controls) {
            if (control) {
                auto unlinking = m_with.taskModules->removeLinkFromTaskModule(*control, *touchDim);
                co_await unlinking;
                alive.ensure();
            }
        }
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (...) {
        // A link that cannot be removed does not stop the removal, since the group still has to
        // leave the module's outputs.
        core::QvLogger::instance().logData(
            u"Could not resolve Links between taskmodules or Links do not exist"_s,
            core::LogLevel::warning);
    }
    // Needed after the handler as well, because an await that throws skips the check inside the
    // loop.
    alive.ensure();
    auto removing = m_with.taskModules->removeTaskModuleOutputGroup(*touchDim, m_groupId);
    co_await removing;
}

// Hands on the task of the call without being a coroutine itself. The light sensor group has to be
// set beforehand, by finalizeConfiguration, by resume or by the setter; the other three sensor
// methods have the same precondition for their group.
QCoro::Task<> AggregatedGroup::addLightSensor(QString sensorId)
{
    return m_with.sensorGroups->addSensorToSensorGroup(sensorId, m_lightGroup.value_or(QString()));
}

QCoro::Task<> AggregatedGroup::removeLightSensor(QString sensorId)
{
    return m_with.sensorGroups->removeSensorFromSensorGroup(sensorId,
                                                            m_lightGroup.value_or(QString()));
}

QCoro::Task<> AggregatedGroup::addMotionSensor(QString sensorId)
{
    return m_with.sensorGroups->addSensorToSensorGroup(sensorId, m_motionGroup.value_or(QString()));
}

QCoro::Task<> AggregatedGroup::removeMotionSensor(QString sensorId)
{
    return m_with.sensorGroups->removeSensorFromSensorGroup(sensorId,
                                                            m_motionGroup.value_or(QString()));
}

// Deletes the light function, the motion function and the sequencers in that order. Touch dims are
// left alone, as they belong to their pushbuttons.
QCoro::Task<> AggregatedGroup::delete_()
{
    auto alive = m_lifetime.token();
    // Copies the ids up front, so the loop does not depend on members that could change during an
    // await.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> functions{
        {m_lightModule, m_lightGroup}, {m_motionModule, m_motionGroup}};
    for (const auto &[module, group] : functions) {
        // Without a module the whole function is skipped, its sensor group included. Otherwise the
        // module goes first, so that it no longer uses the sensor group when that is deleted.
        if (!module) {
            continue;
        }
        auto deleting = m_with.taskModuleMapping->deleteTaskModules({*module});
        co_await deleting;
        alive.ensure();
        auto deletingGroup = m_with.sensorGroups->deleteSensorGroup(group.value_or(QString()));
        co_await deletingGroup;
        alive.ensure();
    }
    if (!m_hclSequencers.isEmpty()) {
        auto deleting = m_with.taskModuleMapping->deleteTaskModules(m_hclSequencers.toVector());
        co_await deleting;
    }
}

} // namespace orbilume::infrastructure
