/*
 * Runs a scene call through to refreshed caches as one strictly sequential coroutine. The affected
 * group ids are worked out once after the call and serve both the aggregated group lookup before
 * the settle delay and the invalidation after it. Invalidation precedes the reload, and the task
 * modules are read last.
 */
#include "rest_light_scene_adapter.h"

namespace orbilume::infrastructure {

RestLightSceneAdapter::RestLightSceneAdapter(Collaborators collaborators, core::Clock &clock)
    : m_with(std::move(collaborators))
    , m_clock(clock)
{}

QCoro::Task<> RestLightSceneAdapter::triggerScene(domain::LightScene scene)
{
    auto alive = m_lifetime.token();
    auto calling = m_with.sceneApi->callScene(scene.id());
    co_await calling;
    alive.ensure();
    auto collecting = affectedGroupIds(scene);
    const core::OrderedSet<QString> groupIds = co_await collecting;
    alive.ensure();
    // Completes the groups' task modules on the gateway before they are read again.
    auto completing = m_with.aggregatedGroups->findByGroupIds(groupIds);
    co_await completing;
    alive.ensure();
    auto settling = m_clock.delay(kSettleDelay);
    co_await settling;
    alive.ensure();
    m_with.groups->invalidateIds(groupIds);
    auto reloading = m_with.groups->reload();
    co_await reloading;
    alive.ensure();
    auto reading = m_with.taskModules->readAll();
    co_await reading;
}

QCoro::Task<core::OrderedSet<QString>>
RestLightSceneAdapter::affectedGroupIds(domain::LightScene scene)
{
    // A scene group is resolved one level deep: sub-scenes holding groups {a, b} and {b, c} give
    // {a, b, c}, with b kept once.
    if (scene.type() != domain::LightSceneType::scenegroup) {
        co_return scene.groupIds();
    }
    auto finding = m_with.scenes->findByIds(scene.sceneIds());
    const core::OrderedSet<domain::LightScene> subScenes = co_await finding;
    core::OrderedSet<QString> groupIds;
    for (const domain::LightScene &subScene : subScenes) {
        groupIds.insertAll(subScene.groupIds());
    }
    co_return groupIds;
}

} // namespace orbilume::infrastructure
