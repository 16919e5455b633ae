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
                           Actions actions, QWidget *parent)
    : AutomationTile(
        AutomationTileOptions{
            .icon = AppIcons::estimatedArrival,
            .title = schedule.name(),
            .titleLines = 1,
            .subtitle = joined(sceneNames),
            .active = schedule.active(),
            .isSelected = isSelected,
            .onTap = std::move(actions.onTap),
            .onLongPress = std::move(actions.onLongPress),
            .onToggle = std::move(actions.onToggle),
        },
        parent)
{}

} // namespace orbilume::presentation
