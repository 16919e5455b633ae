/*
 * Expands the definitions of the scene objects and passes the questions put to a SceneCaller on to
 * the variant it holds.
 */
#include "scene_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(LastScene)
ORBILUME_DTO_DEFINE(Scene)
ORBILUME_DTO_DEFINE(SceneList)
ORBILUME_DTO_DEFINE(SceneCallerDevice)
ORBILUME_DTO_DEFINE(SceneCallerScene)
ORBILUME_DTO_DEFINE(DefaultSceneCaller)
ORBILUME_DTO_DEFINE(SwitchCaller)
ORBILUME_DTO_UNION_DEFINE(SceneCaller)
ORBILUME_DTO_DEFINE(SceneCallerList)

TagMap Scene::tags() const
{
    // The raw list is converted on each call, so keep the result when looking up several tags.
    return Tag::getMap(tagList());
}

bool SceneCaller::active() const
{
    // The lambda is compiled for both variants, so each must have this accessor; the four methods
    // below work alike.
    return visit([](const auto &caller) { return caller.active(); });
}

QString SceneCaller::id() const
{
    return visit([](const auto &caller) { return caller.id(); });
}

QString SceneCaller::name() const
{
    return visit([](const auto &caller) { return caller.name(); });
}

SceneCallerType SceneCaller::type() const
{
    return visit([](const auto &caller) { return caller.type(); });
}

QString SceneCaller::url() const
{
    return visit([](const auto &caller) { return caller.url(); });
}

} // namespace orbilume::infrastructure::dto
