/*
 * Builds a static list of buildings, floors, rooms and groups from the data handed to the
 * constructor. The free functions make one row each, and a tap on a row goes through TapRow to one
 * of the two callbacks. Nothing here listens for changes: a new selection or new groups show up
 * only when the caller builds another sheet. The callbacks are copied into the rows, so the
 * constructor's references need to last only as long as the constructor runs.
 */
#include "presentation/kit/structure/filter_and_groups_side_sheet.h"

#include "application/utils/qv_group_colors.h"
#include "application/utils/qv_opacity.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_color_dot.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_tap_area.h"
#include "presentation/kit/theme_manager.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::Group;

namespace {

/// The indentation steps of floors and rooms.
enum class AbstractionLevel
{
    floor = 0,
    room = 1,
};

// A floor starts at 15 pixels and a room at 15 + 10 = 25. Group rows use a fixed 35, one step
// deeper, so changing the step here means changing that margin too.
int leftPadding(AbstractionLevel level)
{
    return 15 + 10 * static_cast<int>(level);
}

/// A row that calls `onTap` on a press, with the selected frame when asked.
class TapRow : public QWidget
{
public:
    // An empty `onTap` is allowed and makes the row inert.
    TapRow(std::function<void()> onTap, bool selected)
        : m_onTap(std::move(onTap))
        , m_selected(selected)
    {}

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap counts when the left button is released inside the row, so dragging off the row
        // before letting go cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && m_onTap) {
            callControlCallback(this, [this] { m_onTap(); });
        }
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!m_selected) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(qvTheme().colors.selectedBorder, 2));
        // The pen is 2 wide and centred on the path, so moving the rectangle in by 1 on each side
        // keeps the whole stroke inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }

private:
    std::function<void()> m_onTap;
    bool m_selected;
};

QWidget *treeEntry(const QString &text, AbstractionLevel level, bool selected, bool enabled,
                   std::function<void()> onTap)
{
    // A disabled entry gets an empty callback here and is disabled below as well, so neither a tap
    // nor a later setEnabled(true) alone makes it act.
    auto *row = new TapRow(enabled ? std::move(onTap) : std::function<void()>(), selected);
    row->setObjectName(level == AbstractionLevel::floor ? QStringLiteral("FilterFloorEntry")
                                                        : QStringLiteral("FilterRoomEntry"));
    auto *layout = new QHBoxLayout(row);
    const int vertical = int(12 * Insets::scale());
    layout->setContentsMargins(leftPadding(level), vertical, 0, vertical);
    layout->addWidget(new QvLabel(text, qvTheme().texts.listEntry), 1);
    auto *opacity = new QGraphicsOpacityEffect(row);
    opacity->setOpacity(application::opacityValue(enabled ? application::QvOpacity::active
                                                          : application::QvOpacity::inactive));
    row->setGraphicsEffect(opacity);
    row->setEnabled(enabled);
    return row;
}

// The group is captured by value because the row outlives the loop variable it was made from.
QWidget *groupEntry(const Group &group, std::function<void(Group)> onGroup)
{
    auto *row = new TapRow([group, onGroup] { onGroup(group); }, false);
    row->setObjectName(QStringLiteral("FilterGroupEntry"));
    auto *layout = new QHBoxLayout(row);
    const int vertical = int(12 * Insets::scale());
    layout->setContentsMargins(35, vertical, 0, vertical);
    layout->setSpacing(0);
    layout->addWidget(new QvAppIcon(AppIcons::groups, 16));
    layout->addSpacing(int(12 * Insets::scale()));
    auto *name = new QvLabel(group.name().text(), qvTheme().texts.listEntry);
    name->setMaxLines(1);
    layout->addWidget(name, 1);
    layout->addSpacing(int(40 * Insets::scale()));
    layout->addWidget(
        new QvColorDot(application::QvGroupColors::paletteColor(group.color(), group.id()),
                       int(16 * Insets::scale())));
    return row;
}

} // namespace

FilterAndGroupsSideSheet::FilterAndGroupsSideSheet(
    const std::vector<domain::Building> &buildings, const RoomGroups &roomGroups,
    const QString &selectedStructureId,
    std::function<void(domain::StructureType, QString)> onStructure,
    std::function<void(Group)> onGroup, const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FilterAndGroupsSideSheet"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A key without groups yields an empty set and so adds no rows. `value_or` returns a set of
    // its own, which the loop keeps alive although the optional it came from is gone.
    const auto addGroups = [&](const QString &key) {
        for (const Group &group : roomGroups.value(key).value_or(core::OrderedSet<Group>())) {
            column->addWidget(qvDivider());
            column->addWidget(groupEntry(group, onGroup));
        }
    };
    for (const domain::Building &building : buildings) {
        column->addWidget(new QvLabel(building.name().text(), qvTheme().texts.sectionHeader));
        for (const domain::Floor &floor : building.floors()) {
            column->addWidget(qvDivider());
            // The id is copied so that the lambda owns it; a reference into `buildings` could
            // dangle by the time of the tap.
            const QString floorId = floor.id();
            column->addWidget(treeEntry(
                floor.name().text(), AbstractionLevel::floor, floorId == selectedStructureId,
                floor.hasGeometry(),
                [onStructure, floorId] { onStructure(domain::StructureType::floor, floorId); }));
            for (const domain::Room &room : floor.rooms()) {
                column->addWidget(qvDivider());
                const QString roomId = room.id();
                // A room tap passes the floor type too: the callback only
                // tells buildings from the rest.
                column->addWidget(treeEntry(
                    room.name().text(), AbstractionLevel::room, roomId == selectedStructureId,
                    room.hasGeometry(),
                    [onStructure, roomId] { onStructure(domain::StructureType::floor, roomId); }));
                // The groups follow their room's row directly, even when the room has no geometry
                // and its own row is disabled. A group listed under two rooms gets a row in each.
                addGroups(roomId);
            }
        }
        column->addSpacing(int(40 * Insets::scale()));
    }
    column->addWidget(
        new QvLabel(texts.structure_filter_groups_without_room(), qvTheme().texts.sectionHeader));
    // The groups without a room come from the same map, under a default QString as key, and the
    // header above them is shown even when there are none.
    addGroups(QString());
    column->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, int(32 * Insets::scale()), 0, 0);
    layout->addWidget(new QvScrollArea(content));
}

} // namespace orbilume::presentation
