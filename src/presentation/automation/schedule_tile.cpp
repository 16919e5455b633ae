#include "schedule_tile.h"

#include <QStringList>

namespace orbilume::presentation {

namespace {

QString joined(const core::OrderedSet<QString> &names)
{
    const std::vector<QString> list = names.toVector();
    return QStringList(list.begin(), list.end()).join(QStringLiteral(", "));
}

} // namespace

ScheduleTile::ScheduleTile(const domain::Schedule &schedule,
                           const core::OrderedSet<QString> &sceneNames, bool isSelected,
                           std::function<void()> onTap, std::function<void()> onLongPress,
                           std::function<void(bool)> onToggle, QWidget *parent)
    : AutomationTile(
        AutomationTileOptions{
            .icon = AppIcons::estimatedArrival,
            .title = schedule.name(),
            .titleLines = 1,
            .subtitle = joined(sceneNames),
            .active = schedule.active(),
            .isSelected = isSelected,
            .onTap = std::move(onTap),
            .onLongPress = std::move(onLongPress),
            .onToggle = std::move(onToggle),
        },
        parent)
{}

} // namespace orbilume::presentation
