#pragma once

// A task module of the gateway ("rest/devices/taskmodules/<id>"): the union of
// its eight typed kinds and the plain module.

#include "input_task_modules_dto.h"
#include "threshold_sequencer_task_modules_dto.h"

namespace orbilume::infrastructure::dto {

/// The plain task module: the types without a class of their own
/// ("automaticcolorcontrol", "unknown").
class DefaultTaskModule : public ITaskModule
{
#define ORBILUME_DEFAULT_TASK_MODULE_FIELDS(X)                                                     \
    ORBILUME_TASK_MODULE_IDENTITY_FIELDS(X)                                                        \
    X(bool, isLinkable, "isLinkable", Required)                                                    \
    X(std::optional<qint64>, outputCount, "outputCount", Optional)                                 \
    X(QString, url, "url", Default)                                                                \
    X(std::optional<QList<Output>>, outputs, "outputs", Optional)                                  \
    X(std::optional<qint64>, outputSceneCount, "outputSceneCount", Optional)                       \
    ORBILUME_TASK_MODULE_LINK_FIELDS(X)                                                            \
    X(QList<QString>, tagList, "tags", Default)
    ORBILUME_DTO(DefaultTaskModule, "TaskModule", ORBILUME_DEFAULT_TASK_MODULE_FIELDS)
#undef ORBILUME_DEFAULT_TASK_MODULE_FIELDS

    TagMap tags() const;
};

/// A task module: a union on "type"; a type without a class of its own gives
/// the plain module, whose required `type` still rejects unknown strings.
class TaskModule : public IDto,
                   public DtoUnion<TaskModule, AutomaticLightControl, BooleanSequencer,
                                   ColorSequencer, ColorTouchDim, MotionSensorControl,
                                   SceneSequencer, ThresholdControl, TouchDim, DefaultTaskModule>
{
    ORBILUME_DTO_UNION(TaskModule)

    static constexpr detail::UnionTable<9> unionTable{
        "type",
        "TaskModule",
        {"automaticlightcontrol", "booleansequencer", "colorsequencer", "colortouchdim",
         "motionsensorcontrol", "scenesequencer", "thresholdcontrol", "touchdim", "default"},
        8};

    // The fields every kind has.
    bool active() const;
    QString id() const override;
    QString name() const;
    TaskModuleType type() const;
    bool isLinkable() const;
    QString url() const;
    std::optional<qint64> outputCount() const;
    std::optional<QList<Output>> outputs() const;
    qint64 linksCount() const;
    QList<Link> links() const;
    QList<QString> tagList() const;
    /// The tags of `tagList` by key.
    TagMap tags() const;
    /// The module as a touch dim of either kind, or null.
    const ITouchDim *touchDim() const;
};

} // namespace orbilume::infrastructure::dto
