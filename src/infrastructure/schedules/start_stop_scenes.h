#pragma once

#include "core/lifetime.h"
#include "core/ordered_set.h"
#include "infrastructure/rest_api/dto/task_module_dto.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::infrastructure {

/// The two scenes a schedule or threshold switch owns: the start scene
/// ("Start " + name) whose memory in the module is active, and the stop
/// scene ("Stop " + name) whose memory is not. Both carry the tag "type" with
/// the owner's kind, which keeps them out of the ordinary scene lists.
class StartStopScenes
{
public:
    /// The scene memory of the owner's module kind that switches it on or off.
    using MemoryOf = dto::TaskModuleSceneMemory (*)(bool active);

    /// `kind`: the "type" tag value ("schedule", "thresholdcontrol");
    /// `icon`: the "icon" tag value ("schedule", "threshold").
    StartStopScenes(std::shared_ptr<TaskModuleRestApi> taskModules,
                    std::shared_ptr<ISceneRestApi> scenes, QString kind, QString icon,
                    MemoryOf memoryOf);

    /// Creates both scenes, tags them, adds them to the module and writes
    /// their memories, each request after the previous one.
    QCoro::Task<> create(QString moduleId, QString ownerName);
    /// The module's scenes whose "type" tag is the kind, in module order.
    QCoro::Task<core::OrderedSet<QString>> sceneIds(QList<dto::TaskModuleScene> moduleScenes);
    /// Renames each own scene after its memory: "Start " or "Stop " + name.
    QCoro::Task<> rename(QList<dto::TaskModuleScene> moduleScenes, QString ownerName);
    /// Deletes the own scenes one after another.
    QCoro::Task<> deleteAll(QList<dto::TaskModuleScene> moduleScenes);

    /// The "scenes" of a scene sequencer or threshold control; none for
    /// another kind.
    static QList<dto::TaskModuleScene> scenesOf(const dto::TaskModule &module);

private:
    std::shared_ptr<TaskModuleRestApi> m_taskModules;
    std::shared_ptr<ISceneRestApi> m_scenes;
    QString m_kind;
    QString m_icon;
    MemoryOf m_memoryOf;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
