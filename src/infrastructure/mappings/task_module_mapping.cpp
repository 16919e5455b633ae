/*
 * Matches pushbuttons to touch-dim modules by the switch id in a module's input path and sets the
 * modules up on the gateway. Look-ups are answered from the store through an index of module ids,
 * rebuilt when the store's revision has changed. Set-up and output-scene writes are chains of
 * requests, each awaited before the next is sent. A coroutine that needs its members again after a
 * wait takes a lifetime token first and checks it before going on.
 */
#include "task_module_mapping.h"

#include "infrastructure/rest_api/dto/input_task_modules_dto.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

/// The pushbutton id of a touch dim's input: the whole path segment after
/// the switches' path, whether or not the input starts with "/".
std::optional<QString> inputSwitchIdOf(const dto::TaskModule &module)
{
    std::optional<QString> input;
    if (const auto *touchDim = module.as<dto::TouchDim>()) {
        input = touchDim->input();
    } else if (const auto *colorTouchDim = module.as<dto::ColorTouchDim>()) {
        input = colorTouchDim->input();
    }
    const QString switches = QString::fromLatin1(dto::detail::switchInputPrefix);
    if (!input) {
        return std::nullopt;
    }
    // One leading slash is dropped, then the prefix must match and something must follow it. An
    // input of the prefix plus "12" gives "12"; the bare prefix gives nothing, so no empty id is
    // indexed.
    const QString path = input->startsWith(u'/') ? input->mid(1) : *input;
    if (!path.startsWith(switches) || path.size() == switches.size()) {
        return std::nullopt;
    }
    return path.mid(switches.size());
}

QString memberName(domain::SwitchFunction function)
{
    return domain::toString(function).section(u'.', -1);
}

// Stops a request from being built with an empty module id. The callers are coroutines, so the
// exception surfaces where their task is awaited.
void requireModuleId(const QString &moduleId, const char *message)
{
    if (moduleId.isEmpty()) {
        throw std::logic_error(message);
    }
}

} // namespace

TaskModuleMapping::TaskModuleMapping(std::shared_ptr<TaskModuleRestApi> taskModules,
                                     std::shared_ptr<ISensorGroupRestApi> sensorGroups)
    : m_taskModules(std::move(taskModules))
    , m_sensorGroups(std::move(sensorGroups))
{}

QCoro::Task<QString> TaskModuleMapping::createTaskModule(dto::TaskModuleType type, QString name)
{
    return m_taskModules->createTaskModule(dto::enumJsonString(type), name);
}

std::vector<dto::TaskModule> TaskModuleMapping::getTaskModuleList() const
{
    return m_taskModules->values();
}

std::vector<dto::TaskModule>
TaskModuleMapping::getTaskModulesBySwitchId(const QString &switchId) const
{
    // Asked once per pushbutton of a read: the store is indexed once.
    if (m_indexedRevision != m_taskModules->revision()) {
        // The first look-up lands here too, since an unset revision equals no number. Clearing
        // drops the ids of modules that were deleted or given another input.
        m_touchDimsBySwitch.clear();
        for (const dto::TaskModule &module : m_taskModules->values()) {
            if (const std::optional<QString> input = inputSwitchIdOf(module)) {
                m_touchDimsBySwitch[*input].push_back(module.id());
            }
        }
        // Noted only after the build: if the loop throws, the old value stays and the next look-up
        // builds again.
        m_indexedRevision = m_taskModules->revision();
    }
    std::vector<dto::TaskModule> result;
    const auto found = m_touchDimsBySwitch.find(switchId);
    if (found != m_touchDimsBySwitch.end()) {
        for (const QString &id : found->second) {
            // The index holds ids only, so each module is read from the store in its current
            // state; an id the store no longer answers is skipped.
            if (std::optional<dto::TaskModule> module = m_taskModules->get(id)) {
                result.push_back(std::move(*module));
            }
        }
    }
    return result;
}

std::optional<dto::TaskModule> TaskModuleMapping::getBroadcastSwitchTaskModule() const
{
    const std::vector<dto::TaskModule> modules = getTaskModulesBySwitchId(u"broadcast"_s);
    return modules.empty() ? std::nullopt : std::optional(modules.front());
}

QCoro::Task<std::vector<dto::SensorGroup>> TaskModuleMapping::getSensorGroupList()
{
    auto alive = m_lifetime.token();
    auto listing = m_sensorGroups->getSensorGroupList();
    const dto::SensorGroupList list = co_await listing;
    alive.ensure();
    // QCoro tasks start running when they are created, so filling this vector starts the detail
    // reads before the first one is awaited.
    std::vector<QCoro::Task<dto::SensorGroup>> reads;
    for (const dto::SensorGroup &group : list.groups()) {
        reads.push_back(m_sensorGroups->getSensorGroup(group.id()));
    }
    std::vector<dto::SensorGroup> groups;
    // Awaited in list order, so the result keeps that order whichever answer comes first; the
    // first failed read met here ends the call.
    for (QCoro::Task<dto::SensorGroup> &reading : reads) {
        dto::SensorGroup group = co_await reading;
        groups.push_back(std::move(group));
    }
    co_return groups;
}

QCoro::Task<> TaskModuleMapping::createSwitchRelatedTaskModule(domain::BasicSwitch pushbutton)
{
    auto alive = m_lifetime.token();
    const domain::SwitchFunction function = pushbutton.switchFunction();
    // Only a colour touch dim gets the colour module type; a toggle-scene pushbutton runs on a
    // plain touch dim.
    const dto::TaskModuleType type = function == domain::SwitchFunction::colorTouchDim
                                         ? dto::TaskModuleType::colortouchdim
                                         : dto::TaskModuleType::touchdim;
    QString id;
    // The iterator is used only before the first wait; later the entry is reached by its key,
    // since the map may change while a request runs.
    if (const auto unfinished = m_unfinishedModules.find(pushbutton.id());
        unfinished != m_unfinishedModules.end()) {
        // Taken up only while the gateway still holds it with the type this
        // function needs; a module deleted since or made for the other
        // touch-dim type is forgotten and a new one is created.
        const std::optional<dto::TaskModule> module = m_taskModules->get(unfinished->second);
        if (module && module->type() == type) {
            id = unfinished->second;
        } else {
            m_unfinishedModules.erase(unfinished);
        }
    }
    if (id.isEmpty()) {
        auto creating = createTaskModule(type, pushbutton.name().text());
        id = co_await creating;
        alive.ensure();
        // Remembered before any further request, so a failure from tagging onwards leaves an entry
        // for the next call. That call repeats the steps from tagging on, including those that had
        // succeeded.
        m_unfinishedModules.insert_or_assign(pushbutton.id(), id);
    }
    core::OrderedSet<dto::Tag> tags;
    tags.insert(dto::Tag(dto::Tag::Init{
        .key = u"switchFunction"_s, .value = memberName(function), .separator = u"="_s}));
    auto tagging = setTaskModuleTags(id, tags);
    co_await tagging;
    alive.ensure();
    if (function == domain::SwitchFunction::toggleScene) {
        requireModuleId(id, "Can not deactivate dim function. Task module id does not exist.");
        auto deactivating = m_taskModules->deactivateDimFunction(id);
        co_await deactivating;
        alive.ensure();
    }
    requireModuleId(id, "Can not set task module input. Task module id does not exist.");
    auto setting = m_taskModules->setTaskModuleInputSwitch(id, pushbutton.id());
    co_await setting;
    alive.ensure();
    auto activating = m_taskModules->activateTaskModule(id);
    co_await activating;
    alive.ensure();
    // Reached only when every step has succeeded; an exception above skips it and keeps the entry.
    m_unfinishedModules.erase(pushbutton.id());
}

QCoro::Task<> TaskModuleMapping::setTouchDimDimFunction(domain::BasicSwitch pushbutton,
                                                        QString moduleId)
{
    const dto::DimMode mode =
        dto::dimModeFromLongButtonPressAction(pushbutton.longButtonPressAction());
    requireModuleId(moduleId, "Cannot set dimMode. Task module id does not exist.");
    // The update carries this one field alone. No member is used after the wait, so no lifetime
    // token is taken.
    auto writing = m_taskModules->updateRaw(
        moduleId, Json{{"dimMode", dto::enumJsonString(mode).toStdString()}});
    co_await writing;
}

QCoro::Task<> TaskModuleMapping::setTouchDimSwitchFunction(domain::BasicSwitch pushbutton,
                                                           QString moduleId)
{
    const dto::SwitchMode mode =
        dto::switchModeFromShortButtonPressAction(pushbutton.shortButtonPressAction());
    requireModuleId(moduleId, "Cannot set switchMode. Task module id does not exist.");
    auto writing = m_taskModules->updateRaw(
        moduleId, Json{{"switchMode", dto::enumJsonString(mode).toStdString()}});
    co_await writing;
}

QCoro::Task<> TaskModuleMapping::setOutputScene(domain::OutputSceneSetting setting,
                                                domain::BasicSwitch pushbutton)
{
    auto alive = m_lifetime.token();
    // An absent entry and an entry without a scene both come out as nullopt, so the code below
    // tests one level of optional.
    const auto sceneOf = [&](domain::OutputSceneSetting which) {
        return pushbutton.outputScenes().value(which).value_or(std::nullopt);
    };
    const std::optional<QString> first = sceneOf(domain::OutputSceneSetting::firstScene);
    const std::optional<QString> second = sceneOf(domain::OutputSceneSetting::secondScene);
    const std::vector<dto::TaskModule> modules = getTaskModulesBySwitchId(pushbutton.id());
    if (modules.empty()) {
        throw std::logic_error("No element");
    }
    const dto::TaskModule module = modules.front();
    const auto *touchDim = module.as<dto::TouchDim>();
    // Automatic default scenes are turned off before a scene is posted; when the flag is already
    // off, this request is left out.
    if (touchDim && touchDim->outputMode().autoDefaultScene()) {
        const Json sceneMode{{"mode", "SceneMode"},
                             {"switchOn", "SceneMode"},
                             {"switchOff", "SceneMode"},
                             {"autoDefaultScene", false}};
        auto writing = m_taskModules->updateRaw(module.id(), Json{{"outputMode", sceneMode}});
        co_await writing;
        alive.ensure();
    }
    // The setting picks the scene to post, the first as switch-on and the second as switch-off; if
    // the pushbutton has none for it, nothing is posted.
    if (setting == domain::OutputSceneSetting::firstScene && first) {
        auto posting = m_taskModules->postOutputSwitchOnScene(module.id(), *first);
        co_await posting;
        alive.ensure();
    } else if (setting == domain::OutputSceneSetting::secondScene && second) {
        auto posting = m_taskModules->postOutputSwitchOffScene(module.id(), *second);
        co_await posting;
        alive.ensure();
    }
    // Judged by the pushbutton's scenes, not by the one just written. With the second scene
    // missing, the first is posted and the call ends; a later call with both present posts its
    // scene and activates.
    if (first && second) {
        auto activating = m_taskModules->activateTaskModule(module.id());
        co_await activating;
    }
}

QCoro::Task<> TaskModuleMapping::setTaskModuleTags(QString moduleId,
                                                   core::OrderedSet<dto::Tag> tags)
{
    auto posting = m_taskModules->postTaskmoduleTags(moduleId, tags);
    co_await posting;
}

QCoro::Task<> TaskModuleMapping::deleteTaskModules(std::vector<QString> moduleIds)
{
    auto alive = m_lifetime.token();
    // The ids are the coroutine's own copy and last across the waits. If the second of three
    // deletions fails, the first module is gone and the third is not tried.
    for (const QString &id : moduleIds) {
        auto deleting = m_taskModules->deleteTaskModule(id);
        co_await deleting;
        alive.ensure();
    }
}

} // namespace orbilume::infrastructure
