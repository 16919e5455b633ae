/*
 * Serves group reads from per-kind caches in front of a wrapped group API, and passes writes on to
 * that API. Writes drop the cache entries they may have made stale, in most cases once the wrapped
 * call has succeeded; `updateLightParameters` instead stores the answers it gets back. Bulk fills
 * run in two phases: JSON from a flat path-to-object map is parsed first, and a commit closure
 * then stores the results, so a parse failure changes no cache. Code that resumes after a wait
 * must pass the lifetime check before it touches a member, because the object may have been
 * destroyed meanwhile.
 */
#include "cached_group_rest_api.h"

#include "flat_map.h"

#include "infrastructure/rest_api/rest_api/resource_paths.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

// `restCaller` serves `reload` alone; the other requests go through `rest`.
CachedGroupRestApi::CachedGroupRestApi(std::shared_ptr<IGroupRestApi> rest,
                                       std::shared_ptr<IRestCaller> restCaller)
    : m_rest(std::move(rest))
    , m_endpoint(std::move(restCaller))
{}

QCoro::Task<dto::GroupList> CachedGroupRestApi::getGroupList()
{
    // The loader captures its own shared pointer and not `this`, so it needs nothing of this
    // object and keeps the wrapped API alive for as long as the loader itself exists. The other
    // getters follow the same pattern.
    return m_list.get([rest = m_rest] { return rest->getGroupList(); });
}

QCoro::Task<dto::GroupInformation> CachedGroupRestApi::getGroupInformation(QString groupId)
{
    return m_information.get([rest = m_rest](QString id) { return rest->getGroupInformation(id); },
                             groupId);
}

QCoro::Task<dto::LightParameterOnOff> CachedGroupRestApi::getGroupOnOff(QString groupId)
{
    return m_onOff.get([rest = m_rest](QString id) { return rest->getGroupOnOff(id); }, groupId);
}

QCoro::Task<dto::LightParameterLevelControl>
CachedGroupRestApi::getGroupLevelControl(QString groupId)
{
    return m_level.get([rest = m_rest](QString id) { return rest->getGroupLevelControl(id); },
                       groupId);
}

QCoro::Task<dto::LightParameterColorControl>
CachedGroupRestApi::getGroupColorControl(QString groupId)
{
    return m_color.get([rest = m_rest](QString id) { return rest->getGroupColorControl(id); },
                       groupId);
}

QCoro::Task<QString> CachedGroupRestApi::addGroup(QString name)
{
    // The token has to be taken before the wait, while the object is certain to exist; after the
    // wait, `ensure` must come before `m_list` is used.
    auto alive = m_lifetime.token();
    auto adding = m_rest->addGroup(name);
    QString id = co_await adding;
    alive.ensure();
    // Only the list can be stale here: the id is new, so the caches kept by id are left alone. If
    // the write throws, control never gets this far and the list stays cached.
    m_list.invalidate();
    co_return id;
}

QCoro::Task<> CachedGroupRestApi::deleteGroup(QString groupId)
{
    // This function is no coroutine, so its parameters are gone once it returns. The continuation
    // therefore copies `groupId`; capturing it by reference would leave it dangling when the write
    // completes.
    return core::thenWhileAlive(m_lifetime.token(), m_rest->deleteGroup(groupId), [=, this] {
        m_information.invalidateById(groupId);
        m_list.invalidate();
    });
}

QCoro::Task<> CachedGroupRestApi::renameGroup(QString groupId, QString name)
{
    return core::thenWhileAlive(m_lifetime.token(), m_rest->renameGroup(groupId, name), [=, this] {
        // The list goes as well as the details, because the list would otherwise still be served
        // with the old name.
        m_information.invalidateById(groupId);
        m_list.invalidate();
    });
}

QCoro::Task<> CachedGroupRestApi::putGroupOnState(QString groupId, bool on)
{
    return core::thenWhileAlive(m_lifetime.token(), m_rest->putGroupOnState(groupId, on),
                                [=, this] {
                                    // A parameter write drops the cache of the parameter it wrote
                                    // and the group's details, for this id only. The group list
                                    // stays cached. Brightness and colour temperature work the
                                    // same way with their own caches.
                                    m_onOff.invalidateById(groupId);
                                    m_information.invalidateById(groupId);
                                });
}

QCoro::Task<> CachedGroupRestApi::putGroupBrightness(QString groupId, int level)
{
    return core::thenWhileAlive(m_lifetime.token(), m_rest->putGroupBrightness(groupId, level),
                                [=, this] {
                                    m_level.invalidateById(groupId);
                                    m_information.invalidateById(groupId);
                                });
}

QCoro::Task<> CachedGroupRestApi::putGroupColorTemperature(QString groupId, int kelvin)
{
    return core::thenWhileAlive(m_lifetime.token(),
                                m_rest->putGroupColorTemperature(groupId, kelvin), [=, this] {
                                    m_color.invalidateById(groupId);
                                    m_information.invalidateById(groupId);
                                });
}

QCoro::Task<> CachedGroupRestApi::addScene(QString groupId, QString sceneId)
{
    // Scene membership, scene memory and tags are treated as part of the group's details, so these
    // writes drop that one entry and keep the list and the light parameters.
    return core::thenWhileAlive(m_lifetime.token(), m_rest->addScene(groupId, sceneId),
                                [=, this] { m_information.invalidateById(groupId); });
}

QCoro::Task<> CachedGroupRestApi::removeScene(QString groupId, QString sceneId)
{
    return core::thenWhileAlive(m_lifetime.token(), m_rest->removeScene(groupId, sceneId),
                                [=, this] { m_information.invalidateById(groupId); });
}

QCoro::Task<> CachedGroupRestApi::putSceneMemory(QString groupId, QString sceneId,
                                                 dto::GroupInformationSceneMemory sceneMemory)
{
    return core::thenWhileAlive(m_lifetime.token(),
                                m_rest->putSceneMemory(groupId, sceneId, sceneMemory),
                                [=, this] { m_information.invalidateById(groupId); });
}

QCoro::Task<> CachedGroupRestApi::setGroupTags(QString groupId, core::OrderedSet<dto::Tag> tags)
{
    return core::thenWhileAlive(m_lifetime.token(), m_rest->setGroupTags(groupId, tags),
                                [=, this] { m_information.invalidateById(groupId); });
}

QCoro::Task<> CachedGroupRestApi::addDevicesToGroup(QString groupId,
                                                    core::OrderedSet<QString> deviceIds)
{
    m_information.invalidateById(groupId);
    m_onOff.invalidateById(groupId);
    m_level.invalidateById(groupId);
    m_color.invalidateById(groupId);
    m_list.invalidate();
    // The caches were dealt with above, before the request, so nothing here runs after the write.
    // The wrapped API's task can be returned as it is, without a lifetime token.
    return m_rest->addDevicesToGroup(groupId, deviceIds);
}

QCoro::Task<> CachedGroupRestApi::removeDevicesFromGroup(QString groupId,
                                                         core::OrderedSet<QString> deviceIds)
{
    return core::thenWhileAlive(m_lifetime.token(),
                                m_rest->removeDevicesFromGroup(groupId, deviceIds), [=, this] {
                                    m_information.invalidateById(groupId);
                                    m_list.invalidate();
                                });
}

QCoro::Task<IGroupRestApi::ParameterAnswers>
CachedGroupRestApi::updateLightParameters(std::vector<domain::Group> groups)
{
    auto alive = m_lifetime.token();
    core::OrderedSet<QString> ids;
    for (const domain::Group &group : groups) {
        // The ids must be collected before `groups` is moved into the request below, since they
        // are needed again once the answers arrive.
        ids.insert(group.id());
    }
    auto updating = m_rest->updateLightParameters(std::move(groups));
    const ParameterAnswers answers = co_await updating;
    alive.ensure();
    Json map = Json::object();
    for (const auto &[path, json] : answers) {
        // Turns the answers into one JSON object keyed by resource path, the shape in which
        // `readCaches` looks entries up.
        map[path.toStdString()] = json;
    }
    // The trailing call runs the returned commit at once. Without it the answers would be parsed
    // and then discarded, leaving the old parameters cached.
    readCaches(ids, ShowChildrenMap(map))();
    co_return ParameterAnswers();
}

QCoro::Task<> CachedGroupRestApi::reload()
{
    auto alive = m_lifetime.token();
    const QString groups = paths::uri(paths::kLightGroups);
    auto reading =
        m_endpoint.get(groups + u"?showChildren"_s, [](const Json &json) { return json; });
    const Json answer = co_await reading;
    alive.ensure();
    // The answer holds the groups' resources under its own path: with the
    // answer itself added there, it has the shape of the flat map.
    Json map = requiredEntry(ShowChildrenMap(answer), groups);
    // `readShowChildren` requires the group list under this key and throws if it is not there.
    map[groups.toStdString()] = answer;
    fillWithShowChildren(ShowChildrenMap(map));
}

void CachedGroupRestApi::invalidateIds(const core::OrderedSet<QString> &groupIds,
                                       bool invalidateGeneralInformation)
{
    for (const QString &id : groupIds) {
        m_onOff.invalidateById(id);
        m_level.invalidateById(id);
        m_color.invalidateById(id);
        // On/off, level and colour are dropped in any case; the details go only on request, and
        // the group list is never touched here.
        if (invalidateGeneralInformation) {
            m_information.invalidateById(id);
        }
    }
}

void CachedGroupRestApi::invalidateAll()
{
    m_list.invalidate();
    m_information.invalidate();
    m_onOff.invalidate();
    m_level.invalidate();
    m_color.invalidate();
}

ICachableApi::Commit CachedGroupRestApi::readShowChildren(const ShowChildrenMap &map)
{
    dto::GroupList list =
        dto::GroupList::fromJson(requiredEntry(map, paths::uri(paths::kLightGroups)));
    // The ids are copied out first because `list` is moved into the closure before `readCaches` is
    // called there; captures are initialised in order.
    core::OrderedSet<QString> ids;
    for (const dto::Group &group : list.groups()) {
        ids.insert(group.id());
    }
    // Nothing is stored until the closure runs, so an exception while parsing leaves the caches as
    // they were. The closure keeps no reference to `map`, but it holds a plain `this` and must run
    // while this object exists. It moves its values out, so it is good for one call only.
    return [this, list = std::move(list), caches = readCaches(ids, map)]() mutable {
        m_list.set(std::move(list));
        caches();
    };
}

ICachableApi::Commit CachedGroupRestApi::readCaches(const core::OrderedSet<QString> &groupIds,
                                                    const ShowChildrenMap &map)
{
    std::vector<std::pair<QString, dto::GroupInformation>> information;
    std::vector<std::pair<QString, dto::LightParameterLevelControl>> level;
    std::vector<std::pair<QString, dto::LightParameterOnOff>> onOff;
    std::vector<std::pair<QString, dto::LightParameterColorControl>> color;
    // Entries are optional one by one. With groups 1 and 2, where the map holds details for both
    // but a colour object for group 1 only, `information` ends up with two pairs and `color` with
    // one, and nothing is thrown for the gap.
    for (const QString &id : groupIds) {
        if (const auto object = optionalEntry(map, paths::lightGroupUri(id))) {
            information.emplace_back(id, dto::GroupInformation::fromJson(*object));
        }
        if (const auto object = optionalEntry(map, paths::lightGroupLevelControlUri(id))) {
            level.emplace_back(id, dto::LightParameterLevelControl::fromJson(*object));
        }
        if (const auto object = optionalEntry(map, paths::lightGroupOnOffUri(id))) {
            onOff.emplace_back(id, dto::LightParameterOnOff::fromJson(*object));
        }
        if (const auto object = optionalEntry(map, paths::lightGroupColorControlUri(id))) {
            color.emplace_back(id, dto::LightParameterColorControl::fromJson(*object));
        }
    }
    // `mutable` is needed because the vectors are moved out of the closure when it runs; in a
    // const closure those moves would turn into copies.
    return [this, information = std::move(information), level = std::move(level),
            onOff = std::move(onOff), color = std::move(color)]() mutable {
        m_information.setAll(std::move(information));
        m_level.setAll(std::move(level));
        m_onOff.setAll(std::move(onOff));
        m_color.setAll(std::move(color));
    };
}

} // namespace orbilume::infrastructure
