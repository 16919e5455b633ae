#pragma once

#include "light_scene_converter.h"

#include "core/lifetime.h"
#include "domain/scenes/light_scene_repository.h"
#include "infrastructure/mappings/aggregated_group_mapping.h"
#include "infrastructure/rest_api/rest_api/group_rest_api.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The gateway's scenes as light scenes and scene groups. It keeps nothing
/// of its own: every read converts what the caching scene, group and
/// task-module APIs hold, and every write sends only what changed, one
/// request after another (a failure leaves the earlier writes in place).
class RestLightSceneRepository final : public domain::LightSceneRepository
{
public:
    struct Collaborators
    {
        std::shared_ptr<AggregatedGroupMapping> aggregatedGroups;
        std::shared_ptr<ISceneRestApi> scenes;
        std::shared_ptr<IGroupRestApi> groups;
        std::shared_ptr<TaskModuleRestApi> taskModules;
    };

    explicit RestLightSceneRepository(Collaborators collaborators);

    QCoro::Task<core::OrderedSet<domain::LightScene>>
    findByIds(core::OrderedSet<QString> ids) override;
    QCoro::Task<std::vector<domain::LightScene>> findAll() override;
    QCoro::Task<std::vector<domain::LightScene>> findAllScenes() override;
    QCoro::Task<std::vector<domain::SceneGroup>> findAllSceneGroups() override;
    QCoro::Task<std::vector<domain::LightScene>> findAllDefaultScenes() override;
    QCoro::Task<std::vector<domain::LightScene>>
    findByGroupIds(core::OrderedSet<QString> groupIds) override;
    QCoro::Task<std::optional<domain::LightScene>> findLastTriggeredScene() override;
    QCoro::Task<domain::LightScene> create(domain::LightScene scene) override;
    QCoro::Task<> delete_(QString id) override;
    /// Icon, name, groups, each group's functions, the default flag and the
    /// sub-scenes, in that order; answers `wanted` itself.
    QCoro::Task<domain::LightScene> applyChangedAttributes(domain::LightScene current,
                                                           domain::LightScene wanted) override;

    /// Gives each module (of a group that gained sensors) an inactive memory
    /// for every scene of its group's that it does not list yet.
    QCoro::Task<> fillTaskmoduleWithInactiveSceneMemories(std::vector<dto::TaskModule> modules);

private:
    using GroupPtr = std::shared_ptr<AggregatedGroup>;

    /// What a scene read needs of one group, read once per read.
    struct SceneMember
    {
        QString groupId;
        dto::GroupInformation information;
        LightSceneConverter::GroupModules modules;
    };

    QCoro::Task<std::vector<domain::LightScene>> convert(QList<dto::Scene> entries,
                                                         QList<QString> defaultScenes);
    QCoro::Task<> writeIcon(QString sceneId, QString iconTag);
    QCoro::Task<> writeGroupMembership(domain::LightScene current, domain::LightScene wanted);
    QCoro::Task<> writeScenarios(domain::LightScene current, domain::LightScene wanted);
    QCoro::Task<> writeDefaultFlag(QString sceneId, bool isDefault);
    QCoro::Task<> removeHclOfGroupsWithoutScenes(core::OrderedSet<QString> groupIds);
    QCoro::Task<> applyRemovedFunctions(QString sceneId, GroupPtr group,
                                        domain::LightFunctions removed,
                                        domain::LightFunctions wanted);
    QCoro::Task<> applyAddedAndUpdatedFunctions(QString sceneId, GroupPtr group,
                                                domain::LightFunctions changed,
                                                domain::LightFunctions wanted);
    QCoro::Task<> writeGroupSceneMemory(QString groupId, QString sceneId,
                                        domain::LightFunctions wanted);
    /// Adds the scene to the module when it lacks it, then writes the memory.
    QCoro::Task<> writeModuleSceneMemory(QString moduleId, QString sceneId, dto::Json memory);
    /// Sets the module's memory of the scene active or inactive; nothing
    /// when the module is not stored or the memory already has the flag.
    QCoro::Task<> setModuleSceneMemoryActive(std::optional<QString> moduleId, QString sceneId,
                                             bool active);
    /// The task-module `removeScene`, when the module is stored and lists
    /// the scene.
    QCoro::Task<> removeSceneFromModule(std::optional<QString> moduleId, QString sceneId);
    QCoro::Task<> putModuleSceneMemory(QString moduleId, QString sceneId, dto::Json memory);
    /// The scenes the stored module lists; nothing when it is not stored.
    std::optional<QList<dto::TaskModuleScene>> storedScenes(const QString &moduleId) const;

    Collaborators m_with;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
