/*
 * Keeps light scenes in a plain vector that tests can fill and inspect directly. Queries filter or
 * copy `scenes`, while create, applyChangedAttributes and delete_ change it and each append to a
 * log of their own. `failWrites` affects applyChangedAttributes alone, so scenes can still be
 * created and deleted while it is set.
 */
#pragma once

#include "core/id_extensions.h"
#include "domain/scenes/light_scene_repository.h"

#include <stdexcept>
#include <vector>

namespace orbilume::test {

/// A scene repository that stores at once and records creations, writes and
/// deletions; created scenes get the ids "scene1", "scene2", ...
class FakeLightSceneRepository : public domain::LightSceneRepository
{
public:
    // The source for the queries except findLastTriggeredScene, which answers from
    // `lastTriggered`; no method here updates that field, so a test has to set it.
    std::vector<domain::LightScene> scenes;
    // Holds the scenes as passed in, with their incoming ids; the copies carrying the generated
    // ids go to `scenes`.
    std::vector<domain::LightScene> created;
    std::vector<domain::LightScene> writes;
    std::vector<QString> deleted;
    std::optional<domain::LightScene> lastTriggered;
    bool failWrites = false;

    QCoro::Task<core::OrderedSet<domain::LightScene>>
    findByIds(core::OrderedSet<QString> ids) override
    {
        core::OrderedSet<domain::LightScene> found;
        for (const domain::LightScene &scene : scenes) {
            // The loop walks the stored scenes rather than the ids, so an id without a scene is
            // left out of the answer without an error.
            if (ids.contains(scene.id())) {
                found.insert(scene);
            }
        }
        co_return found;
    }
    QCoro::Task<domain::LightScene> applyChangedAttributes(domain::LightScene stored,
                                                           domain::LightScene changed) override
    {
        Q_UNUSED(stored);
        // Throws before logging or replacing, so a failed write leaves `writes` and `scenes`
        // unchanged.
        if (failWrites) {
            throw domain::DomainErrorException(domain::DomainError::technicalError);
        }
        writes.push_back(changed);
        scenes = core::replaceById(scenes, changed);
        co_return changed;
    }
    // Copies: QCoro moves from what `co_return` is given.
    QCoro::Task<std::vector<domain::LightScene>> findAll() override
    {
        auto copy = scenes;
        co_return copy;
    }
    QCoro::Task<std::vector<domain::LightScene>> findAllScenes() override
    {
        auto copy = scenes;
        co_return copy;
    }
    QCoro::Task<std::vector<domain::SceneGroup>> findAllSceneGroups() override
    {
        std::vector<domain::SceneGroup> sceneGroups;
        for (const domain::LightScene &scene : scenes) {
            if (scene.type() == domain::LightSceneType::scenegroup) {
                sceneGroups.emplace_back(scene.iconTag(), scene.id(), scene.isDefault(),
                                         scene.name(), scene.sceneIds());
            }
        }
        co_return sceneGroups;
    }
    QCoro::Task<std::vector<domain::LightScene>> findAllDefaultScenes() override
    {
        std::vector<domain::LightScene> defaults;
        for (const domain::LightScene &scene : scenes) {
            if (scene.isDefault()) {
                defaults.push_back(scene);
            }
        }
        co_return defaults;
    }
    QCoro::Task<std::vector<domain::LightScene>>
    findByGroupIds(core::OrderedSet<QString> groupIds) override
    {
        // The filter is ignored: the answer is every stored scene, whatever groups are asked for.
        Q_UNUSED(groupIds);
        auto copy = scenes;
        co_return copy;
    }
    QCoro::Task<std::optional<domain::LightScene>> findLastTriggeredScene() override
    {
        auto copy = lastTriggered;
        co_return copy;
    }
    QCoro::Task<domain::LightScene> create(domain::LightScene scene) override
    {
        created.push_back(scene);
        // Counts after the append, so the first scene gets "scene1". delete_ does not shorten
        // `created`, so ids are not reused: after two creations and the deletion of "scene1", the
        // next id is "scene3".
        const QString id = QStringLiteral("scene%1").arg(created.size());
        const domain::LightScene stored =
            scene.type() == domain::LightSceneType::scenegroup
                ? domain::SceneGroup(scene.iconTag(), id, scene.isDefault(), scene.name(),
                                     scene.sceneIds())
                : domain::LightScene(scene.iconTag(), id, scene.name(), scene.scenarios(),
                                     scene.isDefault(), scene.type());
        scenes.push_back(stored);
        co_return stored;
    }
    QCoro::Task<> delete_(QString id) override
    {
        deleted.push_back(id);
        scenes = core::removeById(scenes, id);
        co_return;
    }
};

} // namespace orbilume::test
