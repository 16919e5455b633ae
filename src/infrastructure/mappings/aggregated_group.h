#pragma once

#include "hcl_default_curve.h"
#include "task_module_mapping.h"

#include "core/lifetime.h"
#include "core/ordered_set.h"
#include "infrastructure/rest_api/dto/input_task_modules_dto.h"
#include "infrastructure/rest_api/dto/threshold_sequencer_task_modules_dto.h"
#include "infrastructure/rest_api/rest_api/group_rest_api.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orbilume::infrastructure {

/// The sensor group a light or motion-sensor control takes its input from,
/// as a plain id.
std::optional<QString> sensorGroupInputOf(const dto::TaskModule &module);
/// Whether the module has the light group among its outputs.
bool drivesGroup(const dto::TaskModule &module, const QString &groupId);

/// One gateway light group with the task modules and sensor groups of its
/// light functions: the touch dims of its pushbuttons, the automatic light
/// control with its light-sensor group, the motion-sensor control with its
/// motion-sensor group and the HCL colour sequencers. Every operation sends
/// its requests one after another; a failure ends it, and what was written
/// and the ids already set stay.
class AggregatedGroup
{
public:
    struct Collaborators
    {
        std::shared_ptr<TaskModuleRestApi> taskModules;
        std::shared_ptr<ISensorGroupRestApi> sensorGroups;
        std::shared_ptr<TaskModuleMapping> taskModuleMapping;
        std::shared_ptr<IGroupRestApi> groups;
        std::shared_ptr<HclDefaultCurve> hclDefaultCurve;
    };

    /// What a failed completion had already created on the gateway.
    struct Unfinished
    {
        std::optional<QString> lightSensorTaskModuleId;
        std::optional<QString> lightSensorGroupId;
        std::optional<QString> motionSensorTaskModuleId;
        std::optional<QString> motionSensorGroupId;
        bool motionSettingsPending = false;
    };

    AggregatedGroup(Collaborators collaborators, QString groupId, QString groupName);

    /// What this object created so far, for a later attempt to go on with.
    Unfinished unfinished() const;
    /// Goes on with what an earlier attempt created: the ids this object has
    /// not found itself are taken over while their modules still exist.
    void resume(const Unfinished &earlier);

    const QString &groupId() const { return m_groupId; }
    const core::OrderedSet<QString> &touchDimTaskModuleIds() const { return m_touchDims; }
    const std::optional<QString> &motionSensorTaskModuleId() const { return m_motionModule; }
    const std::optional<QString> &motionSensorGroupId() const { return m_motionGroup; }
    const std::optional<QString> &lightSensorTaskModuleId() const { return m_lightModule; }
    const std::optional<QString> &lightSensorGroupId() const { return m_lightGroup; }
    const core::OrderedSet<QString> &hclSequencerTaskModuleIds() const { return m_hclSequencers; }

    void addTouchDimTaskModule(const QString &moduleId);
    void addHclSequencerTaskModule(const QString &moduleId);
    void setMotionSensorTaskModuleAndSensorGroup(const QString &moduleId, const QString &groupId);
    void setLightSensorTaskModuleAndSensorGroup(const QString &moduleId, const QString &groupId);

    /// The group's automatic light control from the store, or nothing when
    /// it has none; throws `std::logic_error` when the store lacks it.
    std::optional<dto::AutomaticLightControl> automaticLightControlDto() const;
    std::optional<dto::MotionSensorControl> motionSensorControlDto() const;
    std::vector<dto::ColorSequencer> hclSequencersDtos() const;
    /// The sensor group read through the sensor-group API, or nothing.
    std::optional<QCoro::Task<dto::SensorGroup>> lightSensorGroupDto();
    std::optional<QCoro::Task<dto::SensorGroup>> motionSensorGroupDto();

    /// The ids of the pushbuttons of the group's touch dims, from the store.
    core::OrderedSet<QString> touchDimInputSwitchIds() const;

    /// Creates the automatic light control and the motion-sensor control
    /// with their sensor groups when missing, and the inputs, outputs and
    /// links among the group's modules that are missing.
    QCoro::Task<> finalizeConfiguration();
    /// Adds one HCL sequencer to a colour group that has none.
    QCoro::Task<> addHclIfNecessary(bool ignoreGroupCapability = false);
    QCoro::Task<> removeHcl();
    QCoro::Task<> addSwitch(domain::BasicSwitch pushbutton);
    QCoro::Task<> removeSwitch(domain::BasicSwitch pushbutton, bool removeIdFromListOnly = false);
    QCoro::Task<> addLightSensor(QString sensorId);
    QCoro::Task<> removeLightSensor(QString sensorId);
    QCoro::Task<> addMotionSensor(QString sensorId);
    QCoro::Task<> removeMotionSensor(QString sensorId);
    /// Deletes the light functions with their sensor groups and the HCL
    /// sequencers; the touch dims belong to their pushbuttons and stay.
    QCoro::Task<> delete_();

private:
    QCoro::Task<> ensureAutomaticLightControl();
    QCoro::Task<> ensureMotionSensorControl();
    /// Links `from` to `to` unless the stored module `from` has that link.
    QCoro::Task<> ensureLink(QString from, QString to);
    QCoro::Task<bool> groupSupportsHcl();
    std::optional<QString> touchDimIdFor(const domain::BasicSwitch &pushbutton) const;
    /// Sets the module's input to the sensor group and adds the group as its
    /// output, each only when the stored module lacks it.
    QCoro::Task<> ensureInputAndOutput(QString moduleId, QString sensorGroupId);
    QString nameFor(const QString &kind) const;
    /// The stored module of the id as the variant `Module`; throws
    /// `std::logic_error` when the store lacks it or it is of another kind.
    template<typename Module>
    Module storedModule(const QString &id) const;

    Collaborators m_with;
    QString m_groupId;
    QString m_groupName;
    core::OrderedSet<QString> m_touchDims;
    std::optional<QString> m_motionModule;
    std::optional<QString> m_motionGroup;
    std::optional<QString> m_lightModule;
    std::optional<QString> m_lightGroup;
    bool m_motionSettingsPending = false;
    core::OrderedSet<QString> m_hclSequencers;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
