/*
 * Prepares a schedule for the general automation tile: the scene names are joined into one line
 * and passed to the base class with the name, the active state and the callbacks. The class adds
 * no state of its own.
 */
#include "schedule_tile.h"

#include <QStringList>

namespace orbilume::presentation {

namespace {

QString joined(const core::OrderedSet<QString> &names)
{
    // Kept in a local so that both iterators below come from the same vector. No names give an
    // empty string.
    const std::vector<QString> list = names.toVector();
    return QStringList(list.begin(), list.end()).join(QStringLiteral(", "));
}

} // namespace

ScheduleTile::ScheduleTile(const domain::Schedule &schedule,
                           const core::OrderedSet<QString> &sceneNames, bool isSelected,
                           std::function<void()> onTap, std::function<void()> onLongPress,
                           std::function<void(bool)> onToggle, QWidget *parent)
    : AutomationTile(
        new AutomationTileInfo(AppIcons::estimatedArrival, schedule.name(), 1, joined(sceneNames)),
        schedule.active(), isSelected, std::move(onTap), std::move(onLongPress),
        std::move(onToggle), parent)
{}

} // namespace orbilume::presentation
