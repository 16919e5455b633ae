/*
 * Forwards each common getter of the TaskModule union to whichever kind of module it currently
 * holds. The tag maps are not stored but parsed from the tag strings on each call, and touchDim
 * exposes the held module through its ITouchDim base.
 */
#include "task_module_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(DefaultTaskModule)
ORBILUME_DTO_UNION_DEFINE(TaskModule)

TagMap DefaultTaskModule::tags() const
{
    return Tag::getMap(tagList());
}

bool TaskModule::active() const
{
    // The generic lambda is compiled for each kind in the union, so a class added there must offer
    // this getter and the others used below.
    return visit([](const auto &module) { return module.active(); });
}

QString TaskModule::id() const
{
    return visit([](const auto &module) { return module.id(); });
}

QString TaskModule::name() const
{
    return visit([](const auto &module) { return module.name(); });
}

TaskModuleType TaskModule::type() const
{
    return visit([](const auto &module) { return module.type(); });
}

bool TaskModule::isLinkable() const
{
    return visit([](const auto &module) { return module.isLinkable(); });
}

QString TaskModule::url() const
{
    return visit([](const auto &module) { return module.url(); });
}

std::optional<qint64> TaskModule::outputCount() const
{
    return visit([](const auto &module) { return module.outputCount(); });
}

std::optional<QList<Output>> TaskModule::outputs() const
{
    return visit([](const auto &module) { return module.outputs(); });
}

qint64 TaskModule::linksCount() const
{
    return visit([](const auto &module) { return module.linksCount(); });
}

QList<Link> TaskModule::links() const
{
    return visit([](const auto &module) { return module.links(); });
}

QList<QString> TaskModule::tagList() const
{
    return visit([](const auto &module) { return module.tagList(); });
}

TagMap TaskModule::tags() const
{
    // The map is built anew by each call; keep the result when looking up several keys.
    return Tag::getMap(tagList());
}

const ITouchDim *TaskModule::touchDim() const
{
    // The explicit return type is needed because the branches would otherwise deduce different
    // pointer types.
    return visit([](const auto &module) -> const ITouchDim * {
        // `module` is a const reference, and decay_t strips that so the base test sees the class
        // itself. The pointer returned refers into this union and must not outlive it.
        if constexpr (std::is_base_of_v<ITouchDim, std::decay_t<decltype(module)>>) {
            return &module;
        } else {
            return nullptr;
        }
    });
}

} // namespace orbilume::infrastructure::dto
