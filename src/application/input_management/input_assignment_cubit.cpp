/*
 * Assigns groups and scenes to the inputs of a device, which may be switches or light and motion
 * sensors. `loadInputs` fills the list of inputs and selects one; the change methods then act on
 * that selection, write it through the services and publish a success state built from its
 * outputs. `m_devicesList` and `m_selectedDevice` are shared by all these steps, and
 * `writeSelectedSwitch` keeps the two in agreement after a write. Changes also report their
 * outcome on the event bus, whereas loading and selecting only publish states.
 */
#include "input_assignment_cubit.h"

#include "toggle_scene_observer.h"

#include "application/utils/update_state.h"
#include "core/event_bus.h"
#include "core/qv_logger.h"
#include "domain/devices/basic_switch_service.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device.h"
#include "domain/groups/group_repository.h"
#include "domain/groups/group_service.h"
#include "domain/scenes/light_scene_repository.h"

#include <algorithm>

namespace orbilume::application {

using domain::AnyLogicalDevice;
using domain::BasicSwitch;
using domain::DomainError;
using domain::DomainErrorException;
using domain::Group;
using domain::LightScene;
using domain::OutputSceneSetting;
using domain::SwitchFunction;

namespace {

using Kind = InputAssignmentState::Kind;

// For sensors the assigned groups are found by group membership, while a switch carries its own
// group ids; `loadOutputs` branches on this.
bool isSensor(const AnyLogicalDevice &device)
{
    return device.is<domain::LightSensor>() || device.is<domain::MotionSensor>();
}

core::OrderedSet<QString> idsOf(const std::vector<Group> &groups)
{
    core::OrderedSet<QString> ids;
    for (const Group &group : groups) {
        ids.insert(group.id());
    }
    return ids;
}

/// The groups that a touch-dim function can still control after a change.
std::vector<Group> groupsSuiting(SwitchFunction function, const std::vector<Group> &groups)
{
    // Stays empty for every function but the two below, and then no group is kept at all. With
    // `touchDim` and two groups of which one is dimmable, the result is that one group.
    std::optional<domain::DeviceFeature> required;
    if (function == SwitchFunction::touchDim) {
        required = domain::DeviceFeature::dimmable;
    } else if (function == SwitchFunction::colorTouchDim) {
        required = domain::DeviceFeature::wwcw;
    }
    std::vector<Group> kept;
    for (const Group &group : groups) {
        if (required && group.supportedFeatures().supports(*required)) {
            kept.push_back(group);
        }
    }
    return kept;
}

} // namespace

// The bus is held by reference and must outlive this object.
InputAssignmentCubit::InputAssignmentCubit(
    std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices,
    std::shared_ptr<domain::GroupService> groupService,
    std::shared_ptr<domain::GroupRepository> groups,
    std::shared_ptr<domain::LightSceneRepository> scenes,
    std::shared_ptr<domain::BasicSwitchService> switches, core::EventBus &bus)
    : StateHolder(InputAssignmentState())
    , m_logicalDevices(std::move(logicalDevices))
    , m_groupService(std::move(groupService))
    , m_groups(std::move(groups))
    , m_scenes(std::move(scenes))
    , m_switches(std::move(switches))
    , m_bus(bus)
{}

// Null when nothing is selected or the selected device is no switch. Do not keep the pointer
// across an await, since the selection may be replaced meanwhile; copy the switch instead.
const BasicSwitch *InputAssignmentCubit::selectedSwitch() const
{
    return m_selectedDevice ? m_selectedDevice->as<BasicSwitch>() : nullptr;
}

// Empty for a sensor as well as for no selection, so a comparison with `inactive` is false for
// both and the callers test the selection separately.
std::optional<SwitchFunction> InputAssignmentCubit::selectedFunction() const
{
    const BasicSwitch *pushbutton = selectedSwitch();
    return pushbutton ? std::optional(pushbutton->switchFunction()) : std::nullopt;
}

// Publishes the failure as a state only; callers that also owe the bus an answer fire it
// themselves.
void InputAssignmentCubit::fail(const DomainErrorException &error)
{
    core::QvLogger::instance().logData(QString::fromUtf8(error.what()));
    emit(InputAssignmentState::failure(error.error));
}

QCoro::Task<> InputAssignmentCubit::loadInputs(domain::AnyPhysicalDevice device,
                                               std::optional<BasicSwitch> preselected)
{
    // Taken before the first await and checked after each one, because this object may be gone
    // when a call returns and its members must not be touched then.
    auto alive = lifetime().token();
    emit(InputAssignmentState::of(Kind::loading));
    try {
        auto repository = m_logicalDevices;
        auto reading = repository->findByIds(device->logicalDeviceIds());
        const core::OrderedSet<AnyLogicalDevice> inputs = co_await reading;
        alive.ensure();
        m_devicesList = inputs.toVector();
        // A preselected switch wins over the first input. With inputs A and B, preselecting B
        // shows B and no preselection shows A; a preselected switch missing from the list makes
        // `selectInput` fail with `unknown`.
        std::optional<QString> shown;
        if (preselected) {
            shown = preselected->id();
        } else if (!m_devicesList.empty()) {
            shown = m_devicesList.front().id();
        }
        // Without inputs or a preselection the load still succeeds, but the old selection is
        // cleared so that later output changes find nothing to act on.
        if (!shown) {
            m_selectedDevice.reset();
            emit(InputAssignmentState::of(Kind::success));
            co_return;
        }
        // `selectInput` turns its own domain errors into a failure state, so the catch below does
        // not publish them a second time.
        auto selecting = selectInput(*shown);
        co_await selecting;
    } catch (const DomainErrorException &error) {
        // The error may come straight out of an await, before the check that follows it, so the
        // token is checked here too.
        alive.ensure();
        fail(error);
    }
}

// Searches only the list already loaded, so `loadInputs` must have run first; an id that is not in
// it fails with `unknown`.
QCoro::Task<> InputAssignmentCubit::selectInput(QString id)
{
    auto alive = lifetime().token();
    emit(InputAssignmentState::of(Kind::loading));
    try {
        const auto found =
            std::find_if(m_devicesList.begin(), m_devicesList.end(),
                         [&id](const AnyLogicalDevice &input) { return input.id() == id; });
        if (found == m_devicesList.end()) {
            throw DomainErrorException(DomainError::unknown);
        }
        // Set before the outputs are read, because `loadOutputs` works on the selection. It stays
        // selected even if that read fails.
        m_selectedDevice = *found;
        auto loading = loadOutputs();
        const Outputs outputs = co_await loading;
        alive.ensure();
        emit(success(outputs));
    } catch (const DomainErrorException &error) {
        alive.ensure();
        fail(error);
    }
}

// Collects what the selected input controls, without publishing anything. A switch yields groups,
// scenes and the two scene slots, a sensor only groups, and any other device or no selection an
// empty result. Domain errors pass through to the caller.
QCoro::Task<InputAssignmentCubit::Outputs> InputAssignmentCubit::loadOutputs()
{
    auto alive = lifetime().token();
    Outputs outputs;
    if (!m_selectedDevice) {
        co_return outputs;
    }
    if (const BasicSwitch *pushbutton = selectedSwitch()) {
        // A copy, because the selection may be replaced while the scene reads below are awaited.
        const BasicSwitch current = *pushbutton;
        outputs.groups = m_groups->getByIds(current.groupIds()).toVector();
        auto scenes = m_scenes;
        auto reading = scenes->findByIds(current.sceneIds());
        const core::OrderedSet<LightScene> found = co_await reading;
        alive.ensure();
        outputs.scenes = found.toVector();
        for (const OutputSceneSetting setting :
             {OutputSceneSetting::firstScene, OutputSceneSetting::secondScene}) {
            // A slot missing from the map and a slot present without a scene both end up as no id.
            const std::optional<QString> sceneId =
                current.outputScenes().value(setting).value_or(std::nullopt);
            std::optional<LightScene> scene;
            if (sceneId) {
                auto readingSlot = scenes->findByIds({*sceneId});
                const core::OrderedSet<LightScene> slotScenes = co_await readingSlot;
                alive.ensure();
                // An id for which no scene is found leaves the slot empty instead of failing the
                // whole load.
                if (!slotScenes.isEmpty()) {
                    scene = slotScenes.first();
                }
            }
            outputs.slots.set(setting, scene);
        }
    } else if (isSensor(*m_selectedDevice)) {
        outputs.groups = m_groups->getByDeviceId(m_selectedDevice->id()).toVector();
    }
    co_return outputs;
}

// The groups offered for selection, which depend on the kind of input: a scene switch gets none,
// any other switch those with the features its function requires, and a sensor every group in the
// repository's current state.
std::vector<Group> InputAssignmentCubit::possibleGroups() const
{
    if (!m_selectedDevice) {
        return {};
    }
    if (const BasicSwitch *pushbutton = selectedSwitch()) {
        if (pushbutton->switchFunction() == SwitchFunction::scene) {
            return {};
        }
        return m_groups->findByRequiredFeatures(toRequiredFeatures(pushbutton->switchFunction()))
            .toVector();
    }
    if (isSensor(*m_selectedDevice)) {
        return m_groups->state().toVector();
    }
    return {};
}

// Only the outputs are passed in; devices, selection and switch settings come from the members, so
// these must be up to date before the call.
InputAssignmentState InputAssignmentCubit::success(const Outputs &outputs) const
{
    InputAssignmentState state = InputAssignmentState::of(Kind::success);
    state.devicesList = m_devicesList;
    state.selectedDevice = m_selectedDevice;
    state.assignedGroups = outputs.groups;
    // Sorts the copy in the state, so `outputs` keeps the order in which it was read.
    std::stable_sort(state.assignedGroups.begin(), state.assignedGroups.end(),
                     domain::EntityLess());
    state.assignedScenes = outputs.scenes;
    std::stable_sort(state.assignedScenes.begin(), state.assignedScenes.end(),
                     [](const LightScene &a, const LightScene &b) {
                         return domain::SceneGroup::sortSceneGroupsBeforeLightScenes(a, b) < 0;
                     });
    state.possibleGroups = possibleGroups();
    state.outputScenes = outputs.slots;
    // For a sensor these three fields keep their default values.
    if (const BasicSwitch *pushbutton = selectedSwitch()) {
        state.assignedSwitchFunction = pushbutton->switchFunction();
        state.shortButtonPressAction = pushbutton->shortButtonPressAction();
        state.longButtonPressAction = pushbutton->longButtonPressAction();
    }
    return state;
}

// Writes the switch, then refreshes both the selection and the list. The selection becomes what
// the service returned, not what was sent, so later steps build on the stored version.
QCoro::Task<> InputAssignmentCubit::writeSelectedSwitch(BasicSwitch pushbutton)
{
    auto alive = lifetime().token();
    auto switches = m_switches;
    auto writing = switches->update(std::move(pushbutton));
    const AnyLogicalDevice written = co_await writing;
    alive.ensure();
    m_selectedDevice = written;
    // All listed inputs are read again, not just the written one, so changes to the others show up
    // as well.
    core::OrderedSet<QString> ids;
    for (const AnyLogicalDevice &input : m_devicesList) {
        ids.insert(input.id());
    }
    auto devices = m_logicalDevices;
    auto reading = devices->findByIds(std::move(ids));
    const core::OrderedSet<AnyLogicalDevice> fresh = co_await reading;
    alive.ensure();
    m_devicesList = fresh.toVector();
    // The written device's entry is replaced by the service's answer, so list and selection agree
    // whatever the reread returned.
    for (AnyLogicalDevice &input : m_devicesList) {
        if (input.id() == written.id()) {
            input = written;
        }
    }
}

// Publishes a passing state while plug and play is active and changes nothing itself. Callers run
// it before they write, and their final success or failure state then replaces it.
QCoro::Task<> InputAssignmentCubit::announcePlugAndPlayRemoval()
{
    auto alive = lifetime().token();
    auto switches = m_switches;
    auto asking = switches->isPlugAndPlayActive();
    const bool active = co_await asking;
    alive.ensure();
    if (active) {
        emit(InputAssignmentState::of(Kind::plugAndPlayRemoved));
    }
}

// Brings the group memberships of the selected input in line with `wanted`, changing only the
// differences. Needs a selection, which is dereferenced below without a check.
QCoro::Task<> InputAssignmentCubit::connectSelectedDeviceToGroups(std::vector<Group> wanted)
{
    auto alive = lifetime().token();
    auto loading = loadOutputs();
    const Outputs linked = co_await loading;
    alive.ensure();
    const core::OrderedSet<QString> wantedIds = idsOf(wanted);
    const core::OrderedSet<QString> linkedIds = idsOf(linked.groups);
    core::OrderedSet<QString> toLink;
    core::OrderedSet<QString> toUnlink;
    // With linked groups A and B and wanted groups B and C, C is linked, A is unlinked and B is
    // left alone.
    for (const QString &id : wantedIds) {
        if (!linkedIds.contains(id)) {
            toLink.insert(id);
        }
    }
    for (const QString &id : linkedIds) {
        if (!wantedIds.contains(id)) {
            toUnlink.insert(id);
        }
    }
    // Nothing differs, so neither the repository nor the service is called.
    if (toLink.isEmpty() && toUnlink.isEmpty()) {
        co_return;
    }
    core::OrderedSet<QString> touched = toLink;
    touched.insertAll(toUnlink);
    auto groups = m_groups;
    auto reading = groups->findByIds(std::move(touched));
    const core::OrderedSet<Group> found = co_await reading;
    alive.ensure();
    const std::vector<AnyLogicalDevice> input{*m_selectedDevice};
    auto service = m_groupService;
    // The changes run one after another, and a failure leaves the earlier ones in place. Ids for
    // which the repository returns no group are skipped.
    for (const Group &group : found) {
        if (toUnlink.contains(group.id())) {
            auto removing = service->removeDevicesFromGroup(group, input);
            co_await removing;
        } else {
            auto moving = service->moveDevicesToGroup(group, input);
            co_await moving;
        }
        alive.ensure();
    }
}

// The function of the selected switch decides which argument counts; the others are ignored. The
// caller must make sure that a switch is selected. Returns the outputs as read again after the
// writes.
QCoro::Task<InputAssignmentCubit::Outputs>
InputAssignmentCubit::setSwitchOutputs(std::vector<Group> groups, std::vector<LightScene> scenes,
                                       std::optional<domain::OutputLightScene> output)
{
    auto alive = lifetime().token();
    const BasicSwitch pushbutton = *selectedSwitch();
    switch (pushbutton.switchFunction()) {
    case SwitchFunction::scene: {
        auto writing = writeSelectedSwitch(pushbutton.setScenes(scenes));
        co_await writing;
        break;
    }
    case SwitchFunction::toggleScene: {
        // Refused before anything is written, since without an output there is no slot to change.
        if (!output) {
            throw DomainErrorException(DomainError::wrongConfiguration);
        }
        BasicSwitch::OutputScenes slots = pushbutton.outputScenes();
        // Only the named slot changes. With A in the first slot and B in the second, an output for
        // the second with scenes C and D gives A and C; an output without scenes clears the slot.
        slots.set(output->outputSceneSetting(), output->sceneIds().isEmpty()
                                                    ? std::nullopt
                                                    : std::optional(output->sceneIds().first()));
        auto writing = writeSelectedSwitch(pushbutton.setOutputScenes(std::move(slots)));
        co_await writing;
        break;
    }
    // The remaining functions control groups, so `scenes` and `output` play no part here.
    default: {
        const BasicSwitch changed = pushbutton.setGroups(groups);
        auto writing = writeSelectedSwitch(changed);
        co_await writing;
        alive.ensure();
        auto connecting = connectSelectedDeviceToGroups(groups);
        co_await connecting;
        alive.ensure();
        auto rewriting = writeSelectedSwitch(changed);
        co_await rewriting;
        break;
    }
    }
    alive.ensure();
    auto loading = loadOutputs();
    Outputs outputs = co_await loading;
    co_return outputs;
}

// Changes the function of the selected switch and carries over the groups that still suit it. Each
// progress event fired at the start is answered by a finished or failure event of the same type,
// so a new exit must answer all three.
QCoro::Task<> InputAssignmentCubit::updateSwitchFunction(SwitchFunction function)
{
    auto alive = lifetime().token();
    emit(InputAssignmentState::of(Kind::loading));
    m_bus.fire(UpdateInProgress<Group>({}));
    m_bus.fire(UpdateInProgress<LightScene>({}));
    m_bus.fire(UpdateInProgress<AnyLogicalDevice>::allDataAffected());
    try {
        // Read before the function changes, as these groups are the candidates to carry over.
        auto loadingBefore = loadOutputs();
        const Outputs before = co_await loadingBefore;
        alive.ensure();
        const BasicSwitch *pushbutton = selectedSwitch();
        // A sensor ends up here too. The progress events are already out, so this throws to let
        // the catch answer them instead of returning.
        if (pushbutton == nullptr) {
            throw DomainErrorException(DomainError::wrongConfiguration);
        }
        const BasicSwitch changed = pushbutton->setSwitchFunction(function);
        auto announcing = announcePlugAndPlayRemoval();
        co_await announcing;
        alive.ensure();
        // Must come before `setSwitchOutputs`, which chooses its branch by the function of the
        // selected switch.
        auto writing = writeSelectedSwitch(changed);
        co_await writing;
        alive.ensure();
        if (function != SwitchFunction::scene) {
            const std::vector<Group> kept = groupsSuiting(function, before.groups);
            // Empty for functions other than the two dimming ones, which also keeps `toggleScene`
            // from reaching `setSwitchOutputs` without an output.
            if (!kept.empty()) {
                auto keeping = setSwitchOutputs(kept, {}, std::nullopt);
                co_await keeping;
                alive.ensure();
            }
        }
        auto loadingAfter = loadOutputs();
        const Outputs after = co_await loadingAfter;
        alive.ensure();
        emit(success(after));
        m_bus.fire(UpdateFinished<Group>(core::OrderedSet<Group>(after.groups)));
        m_bus.fire(UpdateFinished<LightScene>(core::OrderedSet<LightScene>(after.scenes)));
        m_bus.fire(UpdateFinished<AnyLogicalDevice>::allDataAffected());
    } catch (const DomainErrorException &error) {
        alive.ensure();
        m_bus.fire(UpdateFailure<LightScene>(error.error));
        m_bus.fire(UpdateFailure<Group>(error.error));
        m_bus.fire(UpdateFailure<AnyLogicalDevice>(error.error));
        fail(error);
    }
}

// The common path of the `updateOutputs` overloads. Without a selection, or with an inactive
// switch, it returns without publishing any state.
QCoro::Task<> InputAssignmentCubit::changeOutputs(std::vector<Group> groups,
                                                  std::vector<LightScene> scenes,
                                                  std::optional<domain::OutputLightScene> output)
{
    if (!m_selectedDevice || selectedFunction() == SwitchFunction::inactive) {
        co_return;
    }
    auto alive = lifetime().token();
    emit(InputAssignmentState::of(Kind::loading));
    try {
        Outputs outputs;
        if (selectedSwitch() != nullptr) {
            auto announcing = announcePlugAndPlayRemoval();
            co_await announcing;
            alive.ensure();
            auto setting = setSwitchOutputs(std::move(groups), std::move(scenes), output);
            outputs = co_await setting;
        } else {
            // An input that is no switch takes groups only; scenes or a slot are refused before
            // any group is changed.
            if (!scenes.empty() || output) {
                throw DomainErrorException(DomainError::wrongConfiguration);
            }
            auto connecting = connectSelectedDeviceToGroups(std::move(groups));
            co_await connecting;
            alive.ensure();
            auto loading = loadOutputs();
            outputs = co_await loading;
        }
        alive.ensure();
        finishOutputChange(outputs);
    } catch (const DomainErrorException &error) {
        alive.ensure();
        failOutputChange(error);
    }
}

// Suits sensors and switches that control groups. On a scene switch it would write an empty scene
// list, because that branch reads only `scenes`.
QCoro::Task<> InputAssignmentCubit::updateOutputs(std::vector<Group> groups)
{
    return changeOutputs(std::move(groups), {}, std::nullopt);
}

// Suits scene switches; on a switch that controls groups it would write an empty group list.
QCoro::Task<> InputAssignmentCubit::updateOutputs(std::vector<LightScene> scenes)
{
    return changeOutputs({}, std::move(scenes), std::nullopt);
}

// Suits toggle-scene switches, the only branch that reads `output`.
QCoro::Task<> InputAssignmentCubit::updateOutputs(domain::OutputLightScene output)
{
    return changeOutputs({}, {}, std::move(output));
}

// An action that is not given stays as it is. For a sensor nothing is written, yet the call still
// ends in a success state.
QCoro::Task<> InputAssignmentCubit::updateButtonPressActions(
    std::optional<domain::ShortButtonPressAction> shortAction,
    std::optional<domain::LongButtonPressAction> longAction)
{
    if (!m_selectedDevice || selectedFunction() == SwitchFunction::inactive) {
        co_return;
    }
    auto alive = lifetime().token();
    emit(InputAssignmentState::of(Kind::loading));
    try {
        // Read before the writes and reused for the final state, so the outputs are not loaded
        // again afterwards.
        auto loading = loadOutputs();
        const Outputs outputs = co_await loading;
        alive.ensure();
        if (selectedSwitch() != nullptr) {
            auto announcing = announcePlugAndPlayRemoval();
            co_await announcing;
            alive.ensure();
            if (shortAction) {
                auto writing =
                    writeSelectedSwitch(selectedSwitch()->withShortButtonPressAction(*shortAction));
                co_await writing;
                alive.ensure();
            }
            // Starts from the selection as the short-action write left it, so the new short action
            // is kept. If this write fails, the short action has already been stored.
            if (longAction) {
                auto writing =
                    writeSelectedSwitch(selectedSwitch()->withLongButtonPressAction(*longAction));
                co_await writing;
                alive.ensure();
            }
        }
        finishOutputChange(outputs);
    } catch (const DomainErrorException &error) {
        alive.ensure();
        failOutputChange(error);
    }
}

// The state goes out before the bus events. The scene event carries an empty set, while the group
// event names the groups now assigned.
void InputAssignmentCubit::finishOutputChange(const Outputs &outputs)
{
    emit(success(outputs));
    m_bus.fire(UpdateFinished<LightScene>({}));
    m_bus.fire(UpdateFinished<Group>(core::OrderedSet<Group>(outputs.groups)));
}

// Here the bus hears first and the state follows. No device event is fired, unlike in
// `updateSwitchFunction`.
void InputAssignmentCubit::failOutputChange(const DomainErrorException &error)
{
    m_bus.fire(UpdateFailure<LightScene>(error.error));
    m_bus.fire(UpdateFailure<Group>(error.error));
    fail(error);
}

// Only opening is announced on the bus, but the dialog flag is set for either value of `open`.
void InputAssignmentCubit::triggerOpenSideSheet(bool open)
{
    if (open) {
        m_bus.fire(ToggleSceneObserver(true));
    }
    // Other states are left alone, so a running load or a failure is not overwritten. The copy
    // keeps everything but the flag.
    if (state().isSuccess()) {
        InputAssignmentState asked = state();
        asked.configurationIncompleteDialogShown = true;
        emit(std::move(asked));
    }
}

} // namespace orbilume::application
