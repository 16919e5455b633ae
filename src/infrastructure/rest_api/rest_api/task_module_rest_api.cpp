/*
 * Translates edits of task modules into small JSON bodies and passes them to the helpers of
 * `ReactiveRestApi`, which talk to the gateway and keep the store in step. `updateRaw` sets
 * values, `addRaw` attaches things, and `delete_` removes the module or, given a parameter, one
 * part of it. The whole collection comes in by two roads, the show-children map and
 * `requestReadAll`; both set `m_filled` only after the modules have been read without an error.
 * `m_revision` lets users of the store notice that an index they built is out of date.
 */
#include "task_module_rest_api.h"

#include "infrastructure/rest_api/dto/task_module_list_dto.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

/// A reference to another gateway object as the gateway stores it in a
/// module: its resource path with a leading "/".
std::string referenceTo(const QString &resourcePath)
{
    // Turns "rest/x/7" into "/rest/x/7". The path must come without a leading "/", or the
    // reference would start with two.
    return (u'/' + resourcePath).toStdString();
}

std::string text(const QString &value)
{
    return value.toStdString();
}

/// The module list of the flat show-children map.
dto::TaskModuleList moduleListOf(const ShowChildrenMap &map, const QString &basePath)
{
    const std::optional<Json> list = map.find(basePath);
    // A missing entry and one that is no object are refused alike; going on with an empty list
    // would mark the store as filled although nothing was read.
    if (!list || !list->is_object()) {
        throw dto::JsonTypeError("The configuration holds no task-module list under \""
                                 + basePath.toStdString() + "\"");
    }
    return dto::TaskModuleList::fromJson(*list);
}

} // namespace

TaskModuleRestApi::TaskModuleRestApi(std::shared_ptr<IRestCaller> restCaller)
    : ReactiveRestApi(paths::uri(paths::kTaskModules), &dto::TaskModule::fromJson,
                      std::move(restCaller))
{}

// The caller does not choose the id: it is taken from the module that the create hands back, so it
// is known only after the wait.
QCoro::Task<QString> TaskModuleRestApi::createTaskModule(QString type, QString name)
{
    auto creating = createRaw(Json{{"name", text(name)}, {"type", text(type)}});
    const dto::TaskModule created = co_await creating;
    co_return created.id();
}

// Without a second argument `delete_` removes the module itself. The removals of parts use the
// same helper with a parameter, so dropping that parameter there would delete the whole module.
QCoro::Task<> TaskModuleRestApi::deleteTaskModule(QString id)
{
    return delete_(std::move(id));
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::setTaskModuleActive(QString id, bool active)
{
    return updateRaw(std::move(id), Json{{"active", active}});
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::activateTaskModule(QString id)
{
    return setTaskModuleActive(std::move(id), true);
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::deactivateTaskModule(QString id)
{
    return setTaskModuleActive(std::move(id), false);
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::renameTaskModule(QString id, QString name)
{
    return updateRaw(std::move(id), Json{{"name", text(name)}});
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::addOutputGroupToTaskModule(QString id,
                                                                           QString groupId)
{
    return addRaw(std::move(id), Json{{"outputUrl", referenceTo(paths::lightGroupUri(groupId))}});
}

QCoro::Task<> TaskModuleRestApi::removeTaskModuleOutputGroup(QString id, QString outputId)
{
    return delete_(std::move(id), Json{{"outputId", text(outputId)}});
}

// The three input setters write the same key, "input". Only the path tells a sensor group, a
// sensor and a switch apart, and a later call replaces the input set before.
QCoro::Task<dto::TaskModule> TaskModuleRestApi::setTaskModuleInputSensorGroup(QString id,
                                                                              QString sensorGroupId)
{
    return updateRaw(std::move(id),
                     Json{{"input", referenceTo(paths::sensorGroupUri(sensorGroupId))}});
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::setTaskModuleInputSensor(QString id,
                                                                         QString sensorId)
{
    return updateRaw(std::move(id),
                     Json{{"input", referenceTo(paths::sensorDetailsUri(sensorId))}});
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::setTaskModuleInputSwitch(QString id,
                                                                         QString switchId)
{
    return updateRaw(std::move(id),
                     Json{{"input", referenceTo(paths::switchDetailsUri(switchId))}});
}

QCoro::Task<> TaskModuleRestApi::removeTaskModuleInput(QString id)
{
    // A module has one input, so the parameter carries no value.
    return delete_(std::move(id), Json{{"input", ""}});
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::linkTaskModules(QString id, QString otherId)
{
    return addRaw(std::move(id), Json{{"linkUrl", referenceTo(paths::taskmoduleUri(otherId))}});
}

QCoro::Task<> TaskModuleRestApi::removeLinkFromTaskModule(QString id, QString linkId)
{
    return delete_(std::move(id), Json{{"linkId", text(linkId)}});
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::addScene(QString id, QString sceneId)
{
    return addRaw(std::move(id), Json{{"sceneUrl", referenceTo(paths::sceneDetailsUri(sceneId))}});
}

QCoro::Task<> TaskModuleRestApi::removeScene(QString id, QString sceneId)
{
    return delete_(std::move(id), Json{{"sceneId", text(sceneId)}});
}

QCoro::Task<dto::TaskModule>
TaskModuleRestApi::putSceneMemory(QString id, QString sceneId,
                                  dto::TaskModuleSceneMemory sceneMemory)
{
    // Builds {"scene":{"id":"5","sceneMemory":{...}}} for scene 5. The inner id selects the scene,
    // while the parameter `id` selects the module.
    Json scene = Json::object();
    scene["id"] = text(sceneId);
    scene["sceneMemory"] = sceneMemory.toJson();
    return updateRaw(std::move(id), Json{{"scene", std::move(scene)}});
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::postOutputSwitchOnScene(QString id, QString sceneId)
{
    return postOutputScene(std::move(id), u"SwitchOnScene"_s, std::move(sceneId));
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::postOutputSwitchOffScene(QString id,
                                                                         QString sceneId)
{
    return postOutputScene(std::move(id), u"SwitchOffScene"_s, std::move(sceneId));
}

// Shared by the switch-on and switch-off calls, which differ only in `state`. The path goes
// through `text` and not `referenceTo`, which would add the slash.
QCoro::Task<dto::TaskModule> TaskModuleRestApi::postOutputScene(QString id, QString state,
                                                                QString sceneId)
{
    // The pushbutton modules take their output scene without the leading "/".
    Json outputScene = Json::object();
    outputScene["state"] = text(state);
    outputScene["sceneUrl"] = text(paths::sceneDetailsUri(sceneId));
    return addRaw(std::move(id), Json{{"outputScene", std::move(outputScene)}});
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::deactivateDimFunction(QString id)
{
    return updateRaw(std::move(id), Json{{"dimMode", "DimNone"}});
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::postTaskmoduleTags(QString id,
                                                                   core::OrderedSet<dto::Tag> tags)
{
    // `tagsToMap` is given a list, so the tags are copied over in the order of the set.
    QList<dto::Tag> list;
    for (const dto::Tag &tag : tags) {
        list.append(tag);
    }
    return addRaw(std::move(id), dto::tagsToMap(list));
}

QCoro::Task<dto::TaskModule> TaskModuleRestApi::postTaskModuleData(QString id, Json data)
{
    return addRaw(std::move(id), std::move(data));
}

// Reads and checks everything before it returns the commit. If the list names three modules and
// the second is missing from the map, this throws, no commit exists, and the store keeps its
// content.
ICachableApi::Commit TaskModuleRestApi::readShowChildren(const ShowChildrenMap &map)
{
    const dto::TaskModuleList list = moduleListOf(map, basePath());
    std::vector<dto::TaskModule> modules;
    modules.reserve(std::size_t(list.modules().size()));
    for (const dto::TaskModuleListEntry &entry : list.modules()) {
        const std::optional<Json> object = map.find(entry.url());
        if (!object) {
            throw dto::JsonTypeError("The configuration holds no task module under \""
                                     + entry.url().toStdString() + "\"");
        }
        modules.push_back(fromJson()(*object));
    }
    // Only a complete fill reaches the store.
    return [this, modules = std::move(modules)] {
        // The commit holds a plain `this`, so it must run while this object still exists. Until it
        // runs, neither the store nor `m_filled` changes.
        init(modules);
        m_filled = true;
    };
}

void TaskModuleRestApi::beforeUpdate(const core::OrderedSet<QString> &,
                                     const core::OrderedSet<dto::TaskModule> &)
{
    // Counts up whatever the two sets hold, so a changed number means "look again", not that a
    // certain module differs. An index built at revision 4 must be rebuilt once the number is 5.
    ++m_revision;
}

QCoro::Task<std::vector<dto::TaskModule>> TaskModuleRestApi::requestReadAll()
{
    auto alive = m_lifetime.token();
    auto listing = endpoint().read<dto::TaskModuleList>(basePath());
    const dto::TaskModuleList list = co_await listing;
    // Checked after both waits, because the object may be gone by then and the lines that follow
    // use its members.
    alive.ensure();
    // Being a set, it asks for a module only once even if the list names its id twice.
    core::OrderedSet<QString> ids;
    for (const dto::TaskModuleListEntry &entry : list.modules()) {
        ids.insert(entry.id());
    }
    auto reading = readMany(std::move(ids));
    const core::OrderedSet<dto::TaskModule> read = co_await reading;
    alive.ensure();
    std::vector<dto::TaskModule> modules;
    for (const dto::TaskModule &module : read) {
        modules.push_back(module);
    }
    // The base takes the whole collection in as this read ends.
    m_filled = true;
    // A failed list or module read throws before this point and leaves `m_filled` as it was.
    co_return modules;
}

} // namespace orbilume::infrastructure
