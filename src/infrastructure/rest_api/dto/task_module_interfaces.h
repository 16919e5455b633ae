#pragma once

// What all task-module variants share: the marker classes and the field
// groups that every kind's field table holds in the same order.

#include "dto_support.h"

/// The fields a task module opens with.
#define ORBILUME_TASK_MODULE_IDENTITY_FIELDS(X)                                                    \
    X(bool, active, "active", Required)                                                            \
    X(QString, id, "id", Id)                                                                       \
    X(QString, name, "name", Required)                                                             \
    X(TaskModuleType, type, "type", Required)

/// The outputs a task module drives.
#define ORBILUME_TASK_MODULE_OUTPUT_FIELDS(X)                                                      \
    X(std::optional<qint64>, outputCount, "outputCount", Optional)                                 \
    X(std::optional<QList<Output>>, outputs, "outputs", Optional)

/// The links of a task module to the others.
#define ORBILUME_TASK_MODULE_LINK_FIELDS(X)                                                        \
    X(qint64, linksCount, "linksCount", Default, 0)                                                \
    X(QList<Link>, links, "links", Default)

namespace orbilume::infrastructure::dto {

/// Marker of the task-module variant classes.
class ITaskModule : public IDto
{
protected:
    ITaskModule() = default;
    ITaskModule(const ITaskModule &) = default;
    ITaskModule &operator=(const ITaskModule &) = default;
};

/// The two touch-dim kinds: a pushbutton drives them.
class ITouchDim : public ITaskModule
{
public:
    /// The id of the pushbutton that drives the module, taken from its input.
    virtual std::optional<QString> inputSwitchId() const = 0;

protected:
    ITouchDim() = default;
    ITouchDim(const ITouchDim &) = default;
    ITouchDim &operator=(const ITouchDim &) = default;
};

namespace detail {

inline constexpr auto switchInputPrefix = "rest/devices/controls/switches/";
inline constexpr auto sensorGroupInputPrefix = "rest/devices/controls/sensors/groups/";

/// The input with every occurrence of the prefix removed, or none when the
/// input is none or holds no prefix; so an input that is just the prefix
/// gives the empty text.
std::optional<QString> processInput(const std::optional<QString> &input, const char *prefix);

} // namespace detail

} // namespace orbilume::infrastructure::dto
