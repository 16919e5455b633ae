#pragma once

#include "reactive_rest_api.h"

#include "core/lifetime.h"
#include "core/ordered_set.h"
#include "infrastructure/rest_api/dto/tag.h"
#include "infrastructure/rest_api/dto/task_module_dto.h"
#include "infrastructure/rest_api/dto/task_module_scenes_dto.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace orbilume::infrastructure {

/// The gateway's task modules ("rest/devices/taskmodules"), which carry all
/// automatic behaviour: light and motion-sensor control, sequencers, touch-dim
/// pushbuttons, scene memories, schedules and threshold switches.
///
/// Every module read is kept in the store; each edit below is one batch that
/// writes the module and reads it back (or removes it), so that the store and
/// its listeners see the gateway's resulting state. A batch with a message
/// answered outside 200..299 throws `DomainErrorException` and leaves the
/// store as it was.
///
/// References to other gateway objects are resource paths with a leading
/// "/", except the output scene of a pushbutton module, which the gateway
/// expects without it. A reference is removed by the id of the referenced
/// object, passed as a parameter of a DELETE of the module.
class TaskModuleRestApi final : public ReactiveRestApi<dto::TaskModule>
{
public:
    explicit TaskModuleRestApi(std::shared_ptr<IRestCaller> restCaller);

    /// Creates a module of the type text (such as "colorsequencer") and reads
    /// it back into the store; answers its id.
    QCoro::Task<QString> createTaskModule(QString type, QString name);
    /// Deletes the module; its id leaves the store.
    QCoro::Task<> deleteTaskModule(QString id);

    QCoro::Task<dto::TaskModule> setTaskModuleActive(QString id, bool active);
    QCoro::Task<dto::TaskModule> activateTaskModule(QString id);
    QCoro::Task<dto::TaskModule> deactivateTaskModule(QString id);
    QCoro::Task<dto::TaskModule> renameTaskModule(QString id, QString name);

    QCoro::Task<dto::TaskModule> addOutputGroupToTaskModule(QString id, QString groupId);
    QCoro::Task<> removeTaskModuleOutputGroup(QString id, QString outputId);

    QCoro::Task<dto::TaskModule> setTaskModuleInputSensorGroup(QString id, QString sensorGroupId);
    QCoro::Task<dto::TaskModule> setTaskModuleInputSensor(QString id, QString sensorId);
    QCoro::Task<dto::TaskModule> setTaskModuleInputSwitch(QString id, QString switchId);
    QCoro::Task<> removeTaskModuleInput(QString id);

    /// Links the module `otherId` to the module `id`.
    QCoro::Task<dto::TaskModule> linkTaskModules(QString id, QString otherId);
    QCoro::Task<> removeLinkFromTaskModule(QString id, QString linkId);

    QCoro::Task<dto::TaskModule> addScene(QString id, QString sceneId);
    QCoro::Task<> removeScene(QString id, QString sceneId);
    /// Writes what the module does when the scene is called.
    QCoro::Task<dto::TaskModule> putSceneMemory(QString id, QString sceneId,
                                                dto::TaskModuleSceneMemory sceneMemory);

    /// The scene a pushbutton module calls when it switches on (off).
    QCoro::Task<dto::TaskModule> postOutputSwitchOnScene(QString id, QString sceneId);
    QCoro::Task<dto::TaskModule> postOutputSwitchOffScene(QString id, QString sceneId);
    /// Turns dimming off on a touch-dim module.
    QCoro::Task<dto::TaskModule> deactivateDimFunction(QString id);

    QCoro::Task<dto::TaskModule> postTaskmoduleTags(QString id, core::OrderedSet<dto::Tag> tags);
    /// Posts `data` to the module unchanged.
    QCoro::Task<dto::TaskModule> postTaskModuleData(QString id, Json data);

    /// Initialises the store from the module list under the base path and
    /// each module's object under its "url". Throws `dto::JsonTypeError`
    /// when the list, or a module it names, is missing from the map.
    Commit readShowChildren(const ShowChildrenMap &map) override;
    /// Held by the group look-ups, which create what the store lacks.
    core::AsyncMutex *fillLock() override { return &m_fillLock; }
    /// Whether the store has ever been filled with the whole collection
    /// (from the show-children answer or by `readAll`).
    bool isFilled() const { return m_filled; }
    /// Changes with every change of the store, at once (its listeners hear
    /// of it later): an index built from the store is valid while this stays
    /// the same.
    quint64 revision() const { return m_revision; }

protected:
    /// The module list, then every module it names in one batch of reads.
    QCoro::Task<std::vector<dto::TaskModule>> requestReadAll() override;
    void beforeUpdate(const core::OrderedSet<QString> &deleted,
                      const core::OrderedSet<dto::TaskModule> &updated) override;

private:
    QCoro::Task<dto::TaskModule> postOutputScene(QString id, QString state, QString sceneId);

    core::AsyncMutex m_fillLock;
    bool m_filled = false;
    quint64 m_revision = 0;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
