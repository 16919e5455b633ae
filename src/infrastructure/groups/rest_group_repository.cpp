/*
 * Joins the gateway's group list, group details, sensor groups, task modules and devices into
 * domain groups, and writes edits back one piece at a time. Group reads meet in refresh(), which
 * filters the list, has assemble() build the groups and only then stores them, so a failed read
 * leaves the state alone. An update re-reads the group, sends the differences and refreshes it
 * once more. Methods that use members after a suspension take a token from m_lifetime first and
 * call ensure() on it after the co_await. Requests run in sequence, because later steps need the
 * results of earlier ones.
 */
#include "rest_group_repository.h"

#include "group_light_functions.h"

#include "core/detach.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

/// The ids of the lights among `devices`, in their order.
core::OrderedSet<QString> lightIds(const std::vector<domain::AnyLogicalDevice> &devices)
{
    core::OrderedSet<QString> lights;
    for (const domain::AnyLogicalDevice &device : devices) {
        if (device.is<domain::Light>()) {
            lights.insert(device.id());
        }
    }
    return lights;
}

using domain::AnyLogicalDevice;
using domain::Group;

/// The devices in the order a group's membership is written: pushbuttons,
/// then light sensors, then motion sensors, then the rest; each kind keeps
/// its order.
std::vector<AnyLogicalDevice> inWriteOrder(std::vector<AnyLogicalDevice> devices)
{
    // A lower rank is written earlier: light L, motion sensor M, pushbutton P, light sensor S
    // comes out as P, S, M, L.
    const auto rank = [](const AnyLogicalDevice &device) {
        if (device.is<domain::BasicSwitch>()) {
            return 0;
        }
        if (device.is<domain::LightSensor>()) {
            return 1;
        }
        return device.is<domain::MotionSensor>() ? 2 : 3;
    };
    // The sort has to be stable, since std::sort may reorder devices of equal rank.
    std::stable_sort(
        devices.begin(), devices.end(),
        [&](const AnyLogicalDevice &a, const AnyLogicalDevice &b) { return rank(a) < rank(b); });
    return devices;
}

const QString kBroadcastSwitchId = u"broadcast"_s;

/// How many physical devices provide at least one of the logical ids.
int countProviding(const RestGroupRepository::Providers &providers,
                   const core::OrderedSet<QString> &logicalIds)
{
    // Holds one position per match, so a device that provides two of the ids is in here twice
    // until the duplicates are dropped below. Ids without a provider add nothing.
    std::vector<std::size_t> devices;
    for (const QString &id : logicalIds) {
        if (const auto found = providers.find(id); found != providers.end()) {
            devices.insert(devices.end(), found->second.begin(), found->second.end());
        }
    }
    // std::unique drops only adjacent duplicates, hence the sort: positions 2, 0, 2 become 0, 2, 2
    // and count as two devices.
    std::sort(devices.begin(), devices.end());
    return int(std::unique(devices.begin(), devices.end()) - devices.begin());
}

core::OrderedSet<QString> deviceIdsOf(const dto::SensorGroup &sensorGroup)
{
    core::OrderedSet<QString> ids;
    for (const auto &device : sensorGroup.devices()) {
        ids.insert(device.id());
    }
    return ids;
}

/// The colour tag's number; -1 when the tag is missing or no number.
qint64 colorOf(const dto::GroupInformation &information)
{
    const auto tag = information.tags().value(u"color"_s);
    return tag ? tag->intValue().value_or(-1) : -1;
}

/// The nearest multiple of 50, halves away from zero.
int roundedToFifty(qint64 kelvin)
{
    // The division is done in double because an integer division would cut the fraction before
    // rounding: 2725 gives 54.5, then 55, then 2750, while 2724 gives 54.48 and ends at 2700.
    return int(std::lround(double(kelvin) / 50.0) * 50);
}

// The tag set sent for a group holds its colour and no other tag.
core::OrderedSet<dto::Tag> colorTags(qint64 color)
{
    return core::OrderedSet<dto::Tag>{dto::Tag::color(color)};
}

} // namespace

// The methods dereference these pointers without a check, so each of them must be set.
RestGroupRepository::RestGroupRepository(Collaborators collaborators)
    : m_with(std::move(collaborators))
{}

QCoro::Task<core::OrderedSet<Group>> RestGroupRepository::findAll()
{
    auto alive = m_lifetime.token();
    // The empty set stands for the whole list. That refresh replaces the state, so the answer can
    // be taken from there.
    auto refreshing = refresh({});
    co_await refreshing;
    alive.ensure();
    co_return state();
}

QCoro::Task<core::OrderedSet<Group>> RestGroupRepository::findByIds(core::OrderedSet<QString> ids)
{
    // Must return here: refresh() takes an empty set to mean every group, so asking for nothing
    // would otherwise read the whole site and replace the state.
    if (ids.isEmpty()) {
        co_return core::OrderedSet<Group>();
    }
    auto refreshing = refresh(ids);
    core::OrderedSet<Group> groups = co_await refreshing;
    co_return groups;
}

QCoro::Task<core::OrderedSet<Group>> RestGroupRepository::findByDeviceId(QString id)
{
    auto alive = m_lifetime.token();
    // Which devices belong to a group is known only once it is assembled, so the whole site is
    // refreshed and then searched. A device in no group gives an empty set.
    auto refreshing = refresh({});
    co_await refreshing;
    alive.ensure();
    core::OrderedSet<Group> found;
    for (const Group &group : state()) {
        if (group.deviceIds().contains(id)) {
            found.insert(group);
        }
    }
    co_return found;
}

// Reads the plain group list without assembling anything, and leaves the state as it is. Equal
// names stay in the result as often as they are listed.
QCoro::Task<QStringList> RestGroupRepository::fetchGroupNames()
{
    auto listing = m_with.groups->getGroupList();
    const dto::GroupList list = co_await listing;
    QStringList names;
    for (const dto::Group &entry : list.groups()) {
        names.append(entry.name());
    }
    co_return names;
}

QCoro::Task<> RestGroupRepository::reloadGroups(core::OrderedSet<QString> ids)
{
    auto alive = m_lifetime.token();
    // Removed first because the read below only merges: a group the gateway no longer lists would
    // otherwise stay in the state.
    for (const QString &id : std::as_const(ids)) {
        remove(id);
    }
    // Has to come before the read, which could otherwise be answered from the cache.
    m_with.groups->invalidateIds(ids, true);
    auto finding = findByIds(ids);
    co_await finding;
}

QCoro::Task<domain::GroupCurrentValues> RestGroupRepository::getCurrentValues(QString moduleId)
{
    auto reading = m_with.taskModules->read(moduleId);
    const dto::TaskModule module = co_await reading;
    const auto *control = module.as<dto::AutomaticLightControl>();
    if (!control) {
        co_return domain::GroupCurrentValues{};
    }
    // Both values may be absent and then become 0, so a control that measures 480 but has no
    // calculated target answers (480, 0). A 0 therefore does not tell a missing value from a
    // measured one.
    const auto &calculated = control->specificParameters().calculatedNominalValue();
    co_return domain::GroupCurrentValues{int(control->inputMeasureValue().value_or(0)),
                                         calculated ? int(calculated->value()) : 0};
}

QCoro::Task<core::OrderedSet<Group>> RestGroupRepository::refresh(core::OrderedSet<QString> ids)
{
    auto alive = m_lifetime.token();
    auto listing = m_with.groups->getGroupList();
    const dto::GroupList list = co_await listing;
    alive.ensure();
    QList<dto::Group> entries;
    for (const dto::Group &entry : list.groups()) {
        // Ids that are not in the list simply match no entry, so they raise no error.
        if (ids.isEmpty() || ids.contains(entry.id())) {
            entries.append(entry);
        }
    }
    auto assembling = assemble(entries);
    core::OrderedSet<Group> groups = co_await assembling;
    alive.ensure();
    // A partial read must not replace the state, or the groups outside `ids` would vanish from it.
    setRepositoryState(ids.isEmpty() ? groups : mergeState(groups));
    co_return groups;
}

QCoro::Task<core::OrderedSet<Group>> RestGroupRepository::assemble(QList<dto::Group> entries)
{
    auto alive = m_lifetime.token();
    core::OrderedSet<QString> ids;
    for (const dto::Group &entry : std::as_const(entries)) {
        ids.insert(entry.id());
    }
    auto finding = m_with.aggregatedGroups->findByGroupIds(ids);
    const std::vector<GroupPtr> aggregated = co_await finding;
    alive.ensure();
    auto reading = m_with.physicalDevices->findAll();
    const core::OrderedSet<domain::AnyPhysicalDevice> physical = co_await reading;
    alive.ensure();
    // Looked up per group below, so indexed once per read.
    const auto providers = std::make_shared<Providers>();
    // The position serves as the device's identity in countProviding(). If device 0 provides a and
    // b and device 1 provides b, the index holds a: {0} and b: {0, 1}.
    std::size_t position = 0;
    for (const domain::AnyPhysicalDevice &device : physical) {
        for (const QString &logicalId : device->logicalDeviceIds()) {
            (*providers)[logicalId].push_back(position);
        }
        ++position;
    }
    // The state's devices are looked up per group too: a scan of the whole
    // state per group grew with the square of the site.
    const auto known = std::make_shared<KnownDevices>();
    // Shared by the assembleOne() calls of this read, which add what they fetch, so a device
    // missing from the state is not fetched again for the next group.
    for (const AnyLogicalDevice &device : m_with.logicalDevices->state()) {
        known->add(device);
    }
    // The pointers refer into `entries`, which lives in this coroutine's frame until the end. It
    // must not be modified from here on, and std::as_const keeps the loop from detaching the list
    // and moving its elements.
    std::unordered_map<QString, const dto::Group *> entryById;
    for (const dto::Group &entry : std::as_const(entries)) {
        entryById.emplace(entry.id(), &entry);
    }
    core::OrderedSet<Group> groups;
    // The result follows the order of the aggregated groups, not that of the list.
    for (const GroupPtr &group : aggregated) {
        // at() throws std::out_of_range if an aggregated group carries an id that was not asked
        // for. The entry is passed by value, so the new coroutine has its own copy.
        auto building = assembleOne(*entryById.at(group->groupId()), group, providers, known);
        Group assembled = co_await building;
        alive.ensure();
        groups.insert(assembled);
    }
    co_return groups;
}

void RestGroupRepository::KnownDevices::add(const AnyLogicalDevice &device)
{
    // A new id gets the current size as its position, which is the slot push_back fills next: with
    // three devices held, the fourth stands at 3. A known id is overwritten in place, so positions
    // handed out earlier stay valid.
    if (const auto [at, added] = positions.emplace(device.id(), devices.size()); added) {
        devices.push_back(device);
    } else {
        devices[at->second] = device;
    }
}

// The steps build on one another: the device ids decide the features, and the features decide
// which light values are read and which light functions are reported.
QCoro::Task<Group> RestGroupRepository::assembleOne(dto::Group entry, GroupPtr group,
                                                    std::shared_ptr<const Providers> providers,
                                                    std::shared_ptr<KnownDevices> known)
{
    auto alive = m_lifetime.token();
    const QString id = entry.id();
    auto informing = m_with.groups->getGroupInformation(id);
    const dto::GroupInformation information = co_await informing;
    alive.ensure();
    Group::Fields fields{.id = id, .name = domain::GroupName::withoutValidation(entry.name())};
    // A missing device list counts as an empty one.
    for (const dto::Device &device : information.devices().value_or(QList<dto::Device>())) {
        fields.lightIds.insert(device.id());
        // An emergency light is in both sets, so lightIds remains the complete list of the group's
        // lights.
        if (device.type() == u"emergencylight"_s) {
            fields.emergencyLightIds.insert(device.id());
        }
    }
    auto sensing = sensorIdsOf(group);
    fields.sensorIds = co_await sensing;
    alive.ensure();
    // Counts housings rather than sensors: a motion sensor and a light sensor provided by the same
    // physical device give two sensor ids but a count of 1.
    fields.numberOfPhysicalSensors = countProviding(*providers, fields.sensorIds);
    auto switching = switchIdsOf(group);
    fields.switchIds = co_await switching;
    alive.ensure();
    fields.numberOfPhysicalSwitches = countProviding(*providers, fields.switchIds);
    // A copy, so that adding sensors and switches leaves fields.lightIds with the lights alone.
    core::OrderedSet<QString> deviceIds = fields.lightIds;
    deviceIds.insertAll(fields.sensorIds);
    deviceIds.insertAll(fields.switchIds);
    auto featuring = supportedFeatures(deviceIds, known);
    fields.supportedFeatures = co_await featuring;
    alive.ensure();
    auto parameterReading = readLightParameter(id, fields.supportedFeatures);
    fields.lightParameter = co_await parameterReading;
    alive.ensure();
    fields.lightFunctionStates = GroupLightFunctions::statesOf(*group, fields.supportedFeatures);
    fields.color = colorOf(information);
    co_return Group(std::move(fields));
}

QCoro::Task<core::OrderedSet<QString>> RestGroupRepository::sensorIdsOf(GroupPtr group)
{
    // A device that is in both the motion and the light sensor group appears once, at its place
    // among the motion sensors. A group without either sensor group yields an empty set.
    core::OrderedSet<QString> ids;
    if (auto motion = group->motionSensorGroupDto()) {
        const dto::SensorGroup sensorGroup = co_await *motion;
        ids.insertAll(deviceIdsOf(sensorGroup));
    }
    if (auto light = group->lightSensorGroupDto()) {
        const dto::SensorGroup sensorGroup = co_await *light;
        ids.insertAll(deviceIdsOf(sensorGroup));
    }
    co_return ids;
}

QCoro::Task<core::OrderedSet<QString>> RestGroupRepository::switchIdsOf(GroupPtr group)
{
    auto alive = m_lifetime.token();
    // The pseudo-pushbutton "broadcast" stands for the broadcast switches;
    // it is no device of the group.
    core::OrderedSet<QString> ids = group->touchDimInputSwitchIds();
    ids.remove(kBroadcastSwitchId);
    // Pushbuttons of the group's own take precedence: {broadcast, p1} ends here as {p1}, while
    // {broadcast} alone is empty by now and goes on to the broadcast module.
    if (!ids.isEmpty()) {
        co_return ids;
    }
    const auto broadcast = m_with.taskModuleMapping->getBroadcastSwitchTaskModule();
    const QList<dto::Output> outputs =
        broadcast ? broadcast->outputs().value_or(QList<dto::Output>()) : QList<dto::Output>();
    // The broadcast switches count for this group only if the broadcast module has it among its
    // outputs. Without a module or outputs the answer is an empty set.
    const bool drivesGroup = std::any_of(outputs.begin(), outputs.end(), [&](const dto::Output &o) {
        return o.id() == group->groupId();
    });
    if (!drivesGroup) {
        co_return ids;
    }
    auto finding = m_with.pushbuttons->getBroadcastSwitches();
    const core::OrderedSet<domain::BasicSwitch> switches = co_await finding;
    for (const domain::BasicSwitch &pushbutton : switches) {
        ids.insert(pushbutton.id());
    }
    co_return ids;
}

QCoro::Task<domain::FeatureSet>
RestGroupRepository::supportedFeatures(core::OrderedSet<QString> deviceIds,
                                       std::shared_ptr<KnownDevices> known)
{
    auto alive = m_lifetime.token();
    // In the state's order, as the state holds them; then those fetched.
    std::vector<std::size_t> held;
    core::OrderedSet<QString> missing;
    for (const QString &id : deviceIds) {
        // Splits the ids into those already held, noted by position, and those that still have to
        // be fetched.
        if (const auto found = known->positions.find(id); found != known->positions.end()) {
            held.push_back(found->second);
        } else {
            missing.insert(id);
        }
    }
    // Sorting the positions restores the state's order: ids found at 2 and 0 are taken as 0, 2.
    std::sort(held.begin(), held.end());
    core::OrderedSet<AnyLogicalDevice> devices;
    for (const std::size_t position : held) {
        devices.insert(known->devices[position]);
    }
    if (!missing.isEmpty()) {
        auto fetching = m_with.logicalDevices->findByIds(missing);
        const core::OrderedSet<AnyLogicalDevice> fetched = co_await fetching;
        alive.ensure();
        for (const AnyLogicalDevice &device : fetched) {
            // Kept for the groups assembled after this one in the same read.
            known->add(device);
        }
        devices.insertAll(fetched);
    }
    std::vector<domain::FeatureSet> sets;
    for (const AnyLogicalDevice &device : devices) {
        // Devices of other kinds have no say in the group's features.
        if (device.is<domain::Light>() || device.is<domain::BasicSensor>()) {
            sets.push_back(device->supportedFeatures());
        }
    }
    co_return domain::FeatureSet::foldFeaturesFrom(sets);
}

QCoro::Task<domain::LightParameter>
RestGroupRepository::readLightParameter(QString groupId, domain::FeatureSet features)
{
    auto alive = m_lifetime.token();
    // A value whose feature is not supported stays unset and costs no request.
    // writeLightParameter() in turn leaves unset values alone.
    domain::LightParameter parameter;
    if (features.supports(domain::DeviceFeature::onoff)) {
        auto reading = m_with.groups->getGroupOnOff(groupId);
        const dto::LightParameterOnOff onOff = co_await reading;
        alive.ensure();
        parameter.newOnState = domain::OnState{onOff.state()};
    }
    if (features.supports(domain::DeviceFeature::dimmable)) {
        auto reading = m_with.groups->getGroupLevelControl(groupId);
        const dto::LightParameterLevelControl level = co_await reading;
        alive.ensure();
        parameter.newBrightness = domain::Brightness::fromDali(int(level.level()));
    }
    if (features.supports(domain::DeviceFeature::wwcw)) {
        auto reading = m_with.groups->getGroupColorControl(groupId);
        const dto::LightParameterColorControl color = co_await reading;
        const dto::ColorTemperature &kelvin = color.colorTemperature();
        // Only the value is rounded, the limits stay as reported. Since update() compares with
        // this rounded value, a wanted 2750 matches a gateway value of 2725 when the limits agree,
        // and nothing is sent.
        parameter.newColorTemperature = domain::ColorTemperature{
            roundedToFifty(kelvin.value()), int(kelvin.minimum()), int(kelvin.maximum())};
    }
    co_return parameter;
}

QCoro::Task<Group> RestGroupRepository::create(Group group)
{
    auto alive = m_lifetime.token();
    // Only the name and the colour are written. Devices and light values of the passed group are
    // not sent.
    auto adding = m_with.groups->addGroup(group.name().text());
    const QString id = co_await adding;
    alive.ensure();
    auto tagging = m_with.groups->setGroupTags(id, colorTags(group.color()));
    co_await tagging;
    alive.ensure();
    // Detached so that the caller need not wait for the whole group to be read.
    core::detach(refreshCreated(id), u"refresh of a created group"_s);
    // Carries just the new id, name and colour, the attributes known at this point.
    co_return Group(Group::Fields{.id = id,
                                  .name = domain::GroupName::withoutValidation(group.name().text()),
                                  .color = group.color()});
}

// Drops the groups that findByIds() answers, as only their merge into the state is wanted here.
QCoro::Task<> RestGroupRepository::refreshCreated(QString id)
{
    auto refreshing = findByIds(core::OrderedSet<QString>{id});
    co_await refreshing;
}

QCoro::Task<> RestGroupRepository::delete_(QString id)
{
    auto alive = m_lifetime.token();
    // The aggregated group goes first, while the group it belongs to still exists.
    auto deletingModules = m_with.aggregatedGroups->delete_(id);
    co_await deletingModules;
    alive.ensure();
    auto deleting = m_with.groups->deleteGroup(id);
    co_await deleting;
    alive.ensure();
    // A full refresh, because one by id would only merge and leave the deleted group in the state.
    auto refreshing = refresh({});
    co_await refreshing;
}

QCoro::Task<Group> RestGroupRepository::update(Group group)
{
    auto alive = m_lifetime.token();
    auto finding = findByIds(core::OrderedSet<QString>{group.id()});
    const core::OrderedSet<Group> found = co_await finding;
    alive.ensure();
    // The gateway no longer lists the group, so there is nothing to compare with or write to.
    if (found.isEmpty()) {
        throw domain::DomainErrorException(domain::DomainError::unknown);
    }
    // Nothing differs, so no write is sent. The read above has still brought the state up to date.
    if (found.first() == group) {
        co_return group;
    }
    auto writing = applyChangedAttributes(found.first(), group);
    Group written = co_await writing;
    co_return written;
}

QCoro::Task<Group> RestGroupRepository::applyChangedAttributes(Group current, Group wanted)
{
    auto alive = m_lifetime.token();
    const QString id = wanted.id();
    if (current.name().text() != wanted.name().text()) {
        auto renaming = m_with.groups->renameGroup(id, wanted.name().text());
        co_await renaming;
        alive.ensure();
    }
    // A missing colour tag reads as -1, so a group without one gets no tag as long as the wanted
    // colour is -1 too.
    if (current.color() != wanted.color()) {
        auto tagging = m_with.groups->setGroupTags(id, colorTags(wanted.color()));
        co_await tagging;
        alive.ensure();
    }
    auto devices = writeDevices(current, wanted);
    co_await devices;
    alive.ensure();
    if (current.lightParameter() != wanted.lightParameter()) {
        auto writing = writeLightParameter(id, current.lightParameter(), wanted.lightParameter());
        co_await writing;
        alive.ensure();
    }
    // Looked up after the devices are written, since a sensor that joins can bring a task module
    // with it, and that module has to be among those deactivated below.
    auto finding = m_with.aggregatedGroups->findByGroupId(id);
    const GroupPtr group = co_await finding;
    alive.ensure();
    // Starts out true when the wanted automatic light control is unavailable, even if no function
    // state differs.
    bool changed =
        wanted.lightFunctionStates().value(domain::LightFunctionType::automaticLightControl)
        == domain::LightFunctionState::unavailable;
    // One differing state is enough, and then the group's automatic modules are deactivated
    // together, not just the one that differs. Functions missing from the wanted states are not
    // compared.
    for (const auto &[type, state] : wanted.lightFunctionStates()) {
        changed = changed || current.lightFunctionStates().value(type) != state;
    }
    if (changed) {
        auto deactivating = deactivateAutomaticControls(group);
        co_await deactivating;
        alive.ensure();
    }
    auto refreshing = refresh(core::OrderedSet<QString>{id});
    co_await refreshing;
    co_return wanted;
}

QCoro::Task<> RestGroupRepository::writeDevices(Group current, Group wanted)
{
    auto alive = m_lifetime.token();
    const core::OrderedSet<QString> wantedIds = wanted.deviceIds();
    const core::OrderedSet<QString> currentIds = current.deviceIds();
    std::vector<AnyLogicalDevice> added;
    std::vector<AnyLogicalDevice> removed;
    // With current {a, b} and wanted {b, c}, c is added, a is removed and b is left alone. Ids
    // that the logical device state does not hold are passed over.
    for (const AnyLogicalDevice &device : m_with.logicalDevices->state()) {
        if (wantedIds.contains(device.id()) && !currentIds.contains(device.id())) {
            added.push_back(device);
        } else if (currentIds.contains(device.id()) && !wantedIds.contains(device.id())) {
            removed.push_back(device);
        }
    }
    // Additions go before removals, so during an exchange the group holds both the old and the new
    // devices for a while.
    if (!added.empty()) {
        auto adding = addDevices(wanted.id(), inWriteOrder(std::move(added)));
        co_await adding;
        alive.ensure();
    }
    if (!removed.empty()) {
        auto removing = removeDevices(wanted.id(), inWriteOrder(std::move(removed)));
        co_await removing;
    }
}

QCoro::Task<> RestGroupRepository::addDevices(QString groupId,
                                              std::vector<AnyLogicalDevice> devices)
{
    auto alive = m_lifetime.token();
    // Lights join in a single request, pushbuttons and sensors one by one through the aggregated
    // group.
    const core::OrderedSet<QString> lights = lightIds(devices);
    if (!lights.isEmpty()) {
        auto adding = m_with.groups->addDevicesToGroup(groupId, lights);
        co_await adding;
        alive.ensure();
    }
    auto finding = m_with.aggregatedGroups->findByGroupId(groupId);
    const GroupPtr group = co_await finding;
    alive.ensure();
    for (const AnyLogicalDevice &device : devices) {
        // Points into `devices`, which this coroutine owns by value, so it stays valid across the
        // suspensions below.
        const auto *pushbutton = device.as<domain::BasicSwitch>();
        if (!pushbutton) {
            continue;
        }
        // Thrown when the loop reaches the pushbutton, at which point the lights and any earlier
        // pushbuttons have already been written.
        if (pushbutton->switchFunction() != domain::SwitchFunction::touchDim
            && pushbutton->switchFunction() != domain::SwitchFunction::colorTouchDim) {
            throw std::invalid_argument("BasicSwitch(" + pushbutton->id().toStdString()
                                        + ") is not configured as group switch");
        }
        // The pushbutton needs its own task module before it can join the group.
        auto ensuring = m_with.pushbuttons->ensureOwnTaskModuleExists(*pushbutton);
        co_await ensuring;
        alive.ensure();
        auto joining = group->addSwitch(*pushbutton);
        co_await joining;
        alive.ensure();
    }
    // The modules the sensors ended up in. Being a set, it names a module once even if several
    // sensors joined it.
    core::OrderedSet<QString> noted;
    for (const AnyLogicalDevice &device : devices) {
        if (device.is<domain::LightSensor>()) {
            auto joining = group->addLightSensor(device.id());
            co_await joining;
            alive.ensure();
            // Asked after joining, as the id may not exist before.
            if (const auto module = group->lightSensorTaskModuleId()) {
                noted.insert(*module);
            }
        } else if (device.is<domain::MotionSensor>()) {
            auto joining = group->addMotionSensor(device.id());
            co_await joining;
            alive.ensure();
            if (const auto module = group->motionSensorTaskModuleId()) {
                noted.insert(*module);
            }
        }
    }
    if (noted.isEmpty()) {
        co_return;
    }
    std::vector<dto::TaskModule> modules;
    for (const QString &moduleId : noted) {
        // get() is not awaited and may have no module for the id, in which case that module is
        // skipped.
        if (const auto module = m_with.taskModules->get(moduleId)) {
            modules.push_back(*module);
        }
    }
    auto filling = m_with.scenes->fillTaskmoduleWithInactiveSceneMemories(modules);
    co_await filling;
}

QCoro::Task<> RestGroupRepository::removeDevices(QString groupId,
                                                 std::vector<AnyLogicalDevice> devices)
{
    auto alive = m_lifetime.token();
    const core::OrderedSet<QString> lights = lightIds(devices);
    if (!lights.isEmpty()) {
        auto removing = m_with.groups->removeDevicesFromGroup(groupId, lights);
        co_await removing;
        alive.ensure();
    }
    auto finding = m_with.aggregatedGroups->findByGroupId(groupId);
    const GroupPtr group = co_await finding;
    alive.ensure();
    // One pass is enough here, because writeDevices() has already put the devices in write order.
    // Lights match no branch, having left in the request above.
    for (const AnyLogicalDevice &device : devices) {
        if (const auto *pushbutton = device.as<domain::BasicSwitch>()) {
            auto leaving = group->removeSwitch(*pushbutton);
            co_await leaving;
        } else if (device.is<domain::LightSensor>()) {
            auto leaving = group->removeLightSensor(device.id());
            co_await leaving;
        } else if (device.is<domain::MotionSensor>()) {
            auto leaving = group->removeMotionSensor(device.id());
            co_await leaving;
        }
        alive.ensure();
    }
}

QCoro::Task<> RestGroupRepository::writeLightParameter(QString groupId,
                                                       domain::LightParameter current,
                                                       domain::LightParameter wanted)
{
    auto alive = m_lifetime.token();
    // An unset wanted value means leave it alone, and an equal one is skipped. If only the on
    // state differs, a single request goes out.
    if (wanted.newOnState && wanted.newOnState != current.newOnState) {
        auto writing = m_with.groups->putGroupOnState(groupId, wanted.newOnState->isOn);
        co_await writing;
        alive.ensure();
    }
    if (wanted.newBrightness && wanted.newBrightness != current.newBrightness) {
        // Sent on the DALI scale, the counterpart of fromDali() in readLightParameter().
        auto writing =
            m_with.groups->putGroupBrightness(groupId, wanted.newBrightness->daliValue());
        co_await writing;
        alive.ensure();
    }
    if (wanted.newColorTemperature && wanted.newColorTemperature != current.newColorTemperature) {
        auto writing =
            m_with.groups->putGroupColorTemperature(groupId, wanted.newColorTemperature->value);
        co_await writing;
    }
}

QCoro::Task<> RestGroupRepository::updateGroupsLightParameters(std::vector<Group> groups)
{
    auto alive = m_lifetime.token();
    auto writing = m_with.groups->updateLightParameters(groups);
    co_await writing;
    alive.ensure();
    // The groups are merged as the caller passed them, without reading them back, so they should
    // already carry the new values.
    setRepositoryState(mergeState(groups));
}

QCoro::Task<> RestGroupRepository::deactivateGroupsAutomaticControls(std::vector<Group> groups)
{
    auto alive = m_lifetime.token();
    for (const Group &group : groups) {
        auto finding = m_with.aggregatedGroups->findByGroupId(group.id());
        const GroupPtr aggregated = co_await finding;
        alive.ensure();
        auto deactivating = deactivateAutomaticControls(aggregated);
        co_await deactivating;
        alive.ensure();
    }
    // Reached only when the last group is done: if the third of three fails, the first two are
    // deactivated at the gateway but the state is still the old one. As above, the groups are
    // merged as passed.
    setRepositoryState(mergeState(groups));
}

QCoro::Task<> RestGroupRepository::deactivateAutomaticControls(GroupPtr group)
{
    auto alive = m_lifetime.token();
    // The ids are copied before the first request, so no list of the group is being walked while
    // the coroutine is suspended. A group without automatic modules sends nothing.
    std::vector<QString> modules;
    if (const auto light = group->lightSensorTaskModuleId()) {
        modules.push_back(*light);
    }
    if (const auto motion = group->motionSensorTaskModuleId()) {
        modules.push_back(*motion);
    }
    for (const QString &hcl : group->hclSequencerTaskModuleIds()) {
        modules.push_back(hcl);
    }
    for (const QString &module : modules) {
        auto deactivating = m_with.taskModules->deactivateTaskModule(module);
        co_await deactivating;
        alive.ensure();
    }
}

} // namespace orbilume::infrastructure
