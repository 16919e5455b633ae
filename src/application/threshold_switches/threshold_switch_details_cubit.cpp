/*
 * Backs an editor for one twilight switch: a detached load fills in sensor and scenes, the update
 * and teach-in methods change a working copy in the state, and saveChanges writes it. The stored
 * switch sits beside the edited values and follows the repository, so that editedSwitch can tell
 * touched levels from untouched ones. The page works with a switch-on and a switch-off level,
 * while the switch stores a middle level and a hysteresis, so values are converted both ways.
 * Coroutines that touch the state after a wait first check that the holder still lives.
 */
#include "threshold_switch_details_cubit.h"

#include "application/schedules/start_stop_scenes_announcement.h"
#include "application/utils/update_state.h"
#include "core/async_mutex.h"
#include "core/detach.h"
#include "core/event_bus.h"
#include "core/state_listeners.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/domain_error.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/threshold_switches/threshold_switch_adapter.h"
#include "domain/threshold_switches/threshold_switch_repository.h"

#include <algorithm>
#include <cmath>

namespace orbilume::application {

namespace {

/// The scenes with the ids; no request for a switch without scenes.
QCoro::Task<core::OrderedSet<domain::LightScene>>
scenesOf(std::shared_ptr<domain::LightSceneRepository> scenes, QStringList ids)
{
    // The parameters are taken by value because a coroutine keeps its own copies across a wait,
    // whereas a reference to a caller's temporary could dangle.
    if (ids.isEmpty()) {
        co_return {};
    }
    // As a set, an id listed twice is asked for once.
    core::OrderedSet<QString> set;
    for (const QString &id : ids) {
        set.insert(id);
    }
    auto finding = scenes->findByIds(std::move(set));
    core::OrderedSet<domain::LightScene> found = co_await finding;
    co_return found;
}

QStringList idsOf(const core::OrderedSet<domain::LightScene> &scenes)
{
    QStringList ids;
    for (const domain::LightScene &scene : scenes) {
        ids.append(scene.id());
    }
    return ids;
}

} // namespace

int ThresholdSwitchDetailsState::turnOnValueOf(const domain::ThresholdSwitch &thresholdSwitch)
{
    // A set level of 50.5 with a hysteresis of 5 gives 45.5, shown as 46; the switch-off value is
    // 55.5, shown as 56. The rounding loses the half, which is why editedSwitch goes back to the
    // stored numbers for an untouched level.
    return int(std::lround(thresholdSwitch.setLevel() - thresholdSwitch.hysteresis()));
}

int ThresholdSwitchDetailsState::turnOffValueOf(const domain::ThresholdSwitch &thresholdSwitch)
{
    return int(std::lround(thresholdSwitch.setLevel() + thresholdSwitch.hysteresis()));
}

bool ThresholdSwitchDetailsState::canSave() const
{
    // saveChanges does not ask this itself, so it is the caller's gate. After a completed save the
    // flag is down and the answer is no until the next edit.
    return configChanged && assignedSensor && !switchOnScenes.isEmpty()
           && !switchOffScenes.isEmpty();
}

ThresholdSwitchDetailsCubit::ThresholdSwitchDetailsCubit(
    std::shared_ptr<domain::ThresholdSwitchRepository> repository,
    std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices,
    std::shared_ptr<domain::ThresholdSwitchAdapter> adapter,
    std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices,
    std::shared_ptr<domain::LightSceneRepository> scenes, std::shared_ptr<core::EventBus> eventBus,
    domain::ThresholdSwitch thresholdSwitch)
    : core::StateHolder<ThresholdSwitchDetailsState>(ThresholdSwitchDetailsState{
        .thresholdSwitch = thresholdSwitch,
        .turnOnValue = ThresholdSwitchDetailsState::turnOnValueOf(thresholdSwitch),
        .turnOffValue = ThresholdSwitchDetailsState::turnOffValueOf(thresholdSwitch),
        .assignedSensor = std::nullopt,
        .sensorValue = std::nullopt,
        .switchOnScenes = {},
        .switchOffScenes = {},
    })
    , m_repository(std::move(repository))
    , m_logicalDevices(std::move(logicalDevices))
    , m_adapter(std::move(adapter))
    , m_physicalDevices(std::move(physicalDevices))
    , m_scenes(std::move(scenes))
    , m_eventBus(std::move(eventBus))
    , m_sensorReads(std::make_shared<core::AsyncMutex>())
{
    emit(state());
    core::listenToState<core::OrderedSet<domain::ThresholdSwitch>>(
        listeners(), *m_repository,
        [this](const core::OrderedSet<domain::ThresholdSwitch> &switches) {
            // Only the stored switch follows; the edited values stay.
            for (const domain::ThresholdSwitch &stored : switches) {
                if (stored.id() == state().thresholdSwitch.id()) {
                    ThresholdSwitchDetailsState next = state();
                    next.thresholdSwitch = stored;
                    emit(std::move(next));
                }
            }
        });
    // Started last, with every member set and the listener in place, and detached because a
    // constructor cannot wait. Until it ends, the state shows no sensor and no scenes.
    core::detach(load(), QStringLiteral("twilight switch details"));
}

QCoro::Task<> ThresholdSwitchDetailsCubit::load()
{
    auto alive = lifetime().token();
    // A copy, so that the sensor and both scene sets come from the same version of the switch even
    // if the repository changes during the waits.
    const domain::ThresholdSwitch loaded = state().thresholdSwitch;
    std::optional<domain::AnyPhysicalDevice> sensor;
    domain::LightSensorType type = domain::LightSensorType::normal;
    if (const std::optional<QString> inputId =
            m_adapter->getInputSensorOfThresholdSwitch(loaded.id())) {
        // The input is one logical sensor; the device is the one holding it,
        // whichever of its sensors names the device.
        auto finding = m_physicalDevices->findByLogicalDeviceIds({*inputId});
        const core::OrderedSet<domain::AnyPhysicalDevice> found = co_await finding;
        if (!alive) {
            co_return;
        }
        if (!found.isEmpty()) {
            sensor = found.first();
        }
        if (const auto logical = m_logicalDevices->getById(*inputId)) {
            if (const auto *light = logical->as<domain::LightSensor>()) {
                type = light->lightSensorType();
            }
        }
    }
    // Members such as the scene repository are read only after the check above, since the holder
    // may be gone after any wait.
    auto findingOn = scenesOf(m_scenes, loaded.switchOnSceneIds());
    core::OrderedSet<domain::LightScene> switchOn = co_await findingOn;
    if (!alive) {
        co_return;
    }
    auto findingOff = scenesOf(m_scenes, loaded.switchOffSceneIds());
    core::OrderedSet<domain::LightScene> switchOff = co_await findingOff;
    if (!alive) {
        co_return;
    }
    // Taken after the last wait, so that levels edited during the load stay. The change flag is
    // left alone, as loaded values are not edits, and the single emit shows sensor and scenes
    // together.
    ThresholdSwitchDetailsState next = state();
    next.assignedSensor = std::move(sensor);
    next.lightSensorType = type;
    next.switchOnScenes = std::move(switchOn);
    next.switchOffScenes = std::move(switchOff);
    emit(std::move(next));
}

void ThresholdSwitchDetailsCubit::updateTurnOnValue(int value)
{
    ThresholdSwitchDetailsState next = state();
    // Stored as given: the order of the two levels is up to the caller here, while teachIn keeps
    // it by itself.
    next.turnOnValue = value;
    next.configChanged = true;
    emit(std::move(next));
}

void ThresholdSwitchDetailsCubit::updateTurnOffValue(int value)
{
    ThresholdSwitchDetailsState next = state();
    next.turnOffValue = value;
    next.configChanged = true;
    emit(std::move(next));
}

void ThresholdSwitchDetailsCubit::updateSwitchOnScenes(core::OrderedSet<domain::LightScene> scenes)
{
    ThresholdSwitchDetailsState next = state();
    next.switchOnScenes = std::move(scenes);
    // Nothing is compared with the former set, so putting the stored scenes back still counts as a
    // change.
    next.configChanged = true;
    emit(std::move(next));
}

void ThresholdSwitchDetailsCubit::updateSwitchOffScenes(core::OrderedSet<domain::LightScene> scenes)
{
    ThresholdSwitchDetailsState next = state();
    next.switchOffScenes = std::move(scenes);
    next.configChanged = true;
    emit(std::move(next));
}

void ThresholdSwitchDetailsCubit::updateAssignedSensor(
    std::optional<domain::AnyPhysicalDevice> device, domain::LightSensorType type)
{
    ThresholdSwitchDetailsState next = state();
    next.assignedSensor = std::move(device);
    // Kept beside the device because one device can hold several light sensors; saveChanges
    // resolves the pair to a single sensor.
    next.lightSensorType = type;
    next.configChanged = true;
    emit(std::move(next));
}

QCoro::Task<> ThresholdSwitchDetailsCubit::refreshSensorValue()
{
    if (!state().assignedSensor) {
        co_return;
    }
    auto alive = lifetime().token();
    // The device is fixed here: choosing another one while this call waits for its turn does not
    // change which one is read.
    const domain::AnyPhysicalDevice device = *state().assignedSensor;
    auto logicalDevices = m_logicalDevices;
    auto adapter = m_adapter;
    // The adapter reads through one sensor group of its own: one reading at
    // a time.
    auto reads = m_sensorReads;
    auto locking = reads->lock();
    // The guard lives until the coroutine ends and so covers the lookup and all readings. The
    // local pointer to the mutex is declared before it and thus destroyed after it, which keeps
    // the mutex alive until the lock is released, even without the holder.
    const core::AsyncMutex::Guard guard = co_await locking;
    if (!alive) {
        co_return;
    }
    auto finding = logicalDevices->findByIds(device->logicalDeviceIds());
    const core::OrderedSet<domain::AnyLogicalDevice> found = co_await finding;
    if (!alive) {
        co_return;
    }
    for (const domain::AnyLogicalDevice &logical : found) {
        if (!logical.is<domain::LightSensor>()) {
            continue;
        }
        auto reading = adapter->getLightSensorValueOfSensor(logical.id());
        const int value = co_await reading;
        if (!alive) {
            co_return;
        }
        // Fetched anew after each wait, so that edits made during a reading are not overwritten by
        // an older copy. Each value is emitted on its own: readings of 12 and then 30 show 12
        // first, and 30 stays.
        ThresholdSwitchDetailsState next = state();
        next.sensorValue = value;
        emit(std::move(next));
    }
}

QCoro::Task<> ThresholdSwitchDetailsCubit::teachInTurnOnValue()
{
    // Not a coroutine itself; it hands teachIn's task on to the caller.
    return teachIn(true);
}

QCoro::Task<> ThresholdSwitchDetailsCubit::teachInTurnOffValue()
{
    return teachIn(false);
}

QCoro::Task<> ThresholdSwitchDetailsCubit::teachIn(bool turnOn)
{
    auto alive = lifetime().token();
    if (state().assignedSensor) {
        auto refreshing = refreshSensorValue();
        co_await refreshing;
        // The refresh also returns normally when the holder has gone, so its return alone does not
        // prove that the state may be read.
        if (!alive) {
            co_return;
        }
    }
    // Nothing has been read so far, so there is no level to take over and the change flag stays as
    // it was.
    if (!state().sensorValue) {
        co_return;
    }
    ThresholdSwitchDetailsState next = state();
    if (turnOn) {
        // With a switch-off value of 60, a reading of 80 gives 60 and a reading of 40 gives 40.
        // Equal levels are allowed and amount to a hysteresis of 0.
        next.turnOnValue = std::min(*next.sensorValue, next.turnOffValue);
    } else {
        next.turnOffValue = std::max(*next.sensorValue, next.turnOnValue);
    }
    next.configChanged = true;
    emit(std::move(next));
}

domain::ThresholdSwitch ThresholdSwitchDetailsCubit::editedSwitch() const
{
    const ThresholdSwitchDetailsState &current = state();
    const domain::ThresholdSwitch &stored = current.thresholdSwitch;
    double hysteresis = stored.hysteresis();
    double setLevel = stored.setLevel();
    // An edit is recognised by comparing whole numbers as shown: a stored 45.5 appears as 46, and
    // a value still at 46 counts as untouched.
    const bool onEdited = current.turnOnValue != ThresholdSwitchDetailsState::turnOnValueOf(stored);
    const bool offEdited =
        current.turnOffValue != ThresholdSwitchDetailsState::turnOffValueOf(stored);
    // With both levels untouched the stored numbers pass through exactly, without a detour through
    // floating-point arithmetic.
    if (onEdited || offEdited) {
        const double on = onEdited ? current.turnOnValue : stored.setLevel() - stored.hysteresis();
        const double off =
            offEdited ? current.turnOffValue : stored.setLevel() + stored.hysteresis();
        // The reverse of set level minus and plus hysteresis. With 50.5 and 5 stored and only
        // switch-off moved to 60, on stays 45.5, so the hysteresis becomes 7.25 and the set level
        // 52.75; 52.75 - 7.25 is 45.5 again.
        hysteresis = (off - on) / 2;
        setLevel = off - hysteresis;
    }
    // The switch-off ids come before the switch-on ids. Both are string lists, so a swap would
    // compile unnoticed.
    return domain::ThresholdSwitch(stored.name(), stored.id(), hysteresis, setLevel,
                                   idsOf(current.switchOffScenes), idsOf(current.switchOnScenes),
                                   stored.active());
}

QCoro::Task<> ThresholdSwitchDetailsCubit::saveChanges()
{
    auto alive = lifetime().token();
    const ThresholdSwitchDetailsState current = state();
    std::optional<domain::LightSensor> input;
    if (current.assignedSensor) {
        input = getLightSensorWithTypeFromPhysicalSensor(**current.assignedSensor,
                                                         current.lightSensorType);
        // The gateway would keep its former input while the page showed the
        // new sensor as saved.
        if (!input) {
            throw domain::DomainErrorException(domain::DomainError::wrongConfiguration);
        }
    }
    // Built before the first wait, so that it describes the same state as the copy the sensor was
    // looked up from.
    const domain::ThresholdSwitch edited = editedSwitch();
    auto repository = m_repository;
    auto adapter = m_adapter;
    // The switch goes first: if this write throws, the sensor assignment has not been touched.
    auto updating = repository->update(edited);
    co_await updating;
    if (input) {
        auto assigning = adapter->assignSensorToThresholdSwitch(input->id(), edited.id());
        co_await assigning;
    } else {
        // An empty choice needs a call of its own, since leaving the assignment out would keep the
        // former input.
        auto removing = adapter->removeSensorFromThresholdSwitch(edited.id());
        co_await removing;
    }
    // Checked only after both writes, so that a page closed in between does not leave the save
    // half done. A write that throws never gets here: the change flag stays up and the save can be
    // tried again.
    if (!alive) {
        co_return;
    }
    ThresholdSwitchDetailsState next = state();
    next.thresholdSwitch = edited;
    next.configChanged = false;
    emit(std::move(next));
}

QCoro::Task<> ThresholdSwitchDetailsCubit::renameThresholdSwitch(QString name)
{
    auto repository = m_repository;
    auto scenes = m_scenes;
    auto bus = m_eventBus;
    // Starts from the stored switch, not from editedSwitch, so a rename does not write pending
    // level or scene edits along with the name.
    const domain::ThresholdSwitch renamed = state().thresholdSwitch.copyWith(
        std::nullopt, domain::Name::withoutValidation(name.trimmed()));
    ThresholdSwitchDetailsState shown = state();
    shown.thresholdSwitch = renamed;
    emit(std::move(shown));
    // A refusal reaches the caller; the new name stays on show.
    auto updating = repository->update(renamed);
    co_await updating;
    // Reached only when the update went through, as a failed one throws at the wait above. From
    // the first wait on only locals are used, so the coroutine needs no check of the holder's
    // life.
    auto announcing = announceStartStopScenes(repository, scenes, bus, renamed.id());
    co_await announcing;
}

QCoro::Task<> ThresholdSwitchDetailsCubit::deleteThresholdSwitch()
{
    auto repository = m_repository;
    auto bus = m_eventBus;
    auto deleting = repository->delete_(state().thresholdSwitch.id());
    co_await deleting;
    // Fired only after the deletion succeeded, through the local copy of the bus, which works even
    // if the page and its holder have closed meanwhile.
    bus->fire(UpdateFinished<domain::LightScene>::allDataAffected());
}

std::optional<domain::LightSensor>
ThresholdSwitchDetailsCubit::getLightSensorWithTypeFromPhysicalSensor(
    const domain::PhysicalDevice &device, domain::LightSensorType type) const
{
    for (const QString &id : device.logicalDeviceIds()) {
        const std::optional<domain::AnyLogicalDevice> logical = m_logicalDevices->getById(id);
        const auto *light = logical ? logical->as<domain::LightSensor>() : nullptr;
        // An id that is not held or is no light sensor gives a null pointer and is passed over.
        // With two sensors of the same type, the first in the device's order wins.
        if (light && light->lightSensorType() == type) {
            return *light;
        }
    }
    // saveChanges turns this empty result into an error before it writes anything.
    return std::nullopt;
}

} // namespace orbilume::application
