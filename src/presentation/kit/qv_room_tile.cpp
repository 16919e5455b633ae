/*
 * Builds a fixed-size room tile and keeps it in step with its details holder. The constructor lays
 * out two empty labels and an empty counts band, subscribes to the holder's stream, asks for the
 * room and then calls render(), which fills the tile from the holder's current state. State and
 * theme changes lead back to render(). Clicks act on release, and the destructor hands the holder
 * to a detached close.
 */
#include "qv_room_tile.h"

#include "box_decorations.h"
#include "physical_devices_row.h"
#include "qv_label.h"
#include "qv_responsive.h"
#include "qv_tile.h"
#include "theme_manager.h"

#include "application/building_structure/room_details_cubit.h"
#include "core/detach.h"
#include "presentation/kit/control_callback.h"
#include "presentation/utils/follow.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace orbilume::presentation {

namespace {

/// The tile's border width: the content stays inside it.
constexpr int kBorder = 2;

} // namespace

QvRoomTile::QvRoomTile(QString roomId, std::shared_ptr<application::RoomDetailsCubit> details,
                       Options options, QWidget *parent)
    : QWidget(parent)
    , m_details(std::move(details))
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("QvRoomTile_") + roomId);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *names = new QVBoxLayout;
    names->setContentsMargins(QvResponsive::listEntryPadding());
    names->setSpacing(0);
    m_name = new QvLabel({}, qvTheme().texts.tileTitle);
    m_name->setMaxLines(1);
    m_name->setObjectName(QStringLiteral("QvRoomTileName"));
    m_floor = new QvLabel({}, qvTheme().texts.tileDetailSecondary);
    m_floor->setMaxLines(1);
    names->addWidget(m_name);
    names->addSpacing(Insets::px(Insets::xs()));
    names->addWidget(m_floor);
    column->addLayout(names);
    column->addSpacing(Insets::px(Insets::xl()));
    // The band behind the counts, its lower corners rounded like the tile's inside.
    m_countsSlot = new QvDecoratedBox([] {
        // The radius is 6 less the border's 2, so 4.
        return BoxDecoration{.fill = qvTheme().primaryColorLight,
                             .border = std::nullopt,
                             .borderWidth = 0,
                             .topRadius = 0,
                             .bottomRadius = Corners::smBorderCircular - kBorder};
    });
    (new QVBoxLayout(m_countsSlot))->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_countsSlot);
    auto *tile = new QvTile(content, m_options.isSelected, true,
                            QMargins(kBorder, kBorder, kBorder, kBorder));
    // Exactly 250 wide, whatever a double-width tile would otherwise take,
    // and the column fills it.
    tile->setFixedWidth(250);
    tile->layout()->setAlignment(content, Qt::Alignment());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tile);
    setFixedSize(250, tileHeight());
    if (m_options.onTap) {
        setCursor(Qt::PointingHandCursor);
    }

    // The subscription comes before updateRoomById(), so a state sent during that call is already
    // followed. The render() at the end draws the current state without waiting for one.
    m_states = follow(this, m_details->stream(), &QvRoomTile::render);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] { render(); });
    m_details->updateRoomById(roomId);
    render();
}

QvRoomTile::~QvRoomTile()
{
    // The task keeps the holder until it has closed.
    core::detachClose(m_details, QStringLiteral("closing a room tile's details"));
}

// Adds up by hand what the constructor lays out, so a change to either needs the other. At scale
// 1.0 it is 8 + 4 + 8 + 24 + 36 + 4 = 84 plus the two text lines; at 0.8 the rounded parts give 6
// + 3 + 6 + 19 + 36 + 4 = 74.
int QvRoomTile::tileHeight()
{
    const QMargins padding = QvResponsive::listEntryPadding();
    const auto &texts = qvTheme().texts;
    const auto line = [](const QvTextStyle &style) {
        return int(std::ceil(QFontMetricsF(style.font()).height() * style.lineHeight));
    };
    // Names, the gap, the counts row, and the tile's border above and below.
    return padding.top() + line(texts.tileTitle) + Insets::px(Insets::xs())
           + line(texts.tileDetailSecondary) + padding.bottom() + Insets::px(Insets::xl()) + 36
           + 2 * kBorder;
}

void QvRoomTile::render()
{
    const application::RoomDetailsState &state = m_details->state();
    m_name->setText(state.room.name().text());
    m_floor->setText(m_details->floorName());
    m_countsSlot->update();
    QLayout *slot = m_countsSlot->layout();
    // takeAt() only detaches the item, so the old row and its layout item are both deleted here;
    // otherwise the old row would remain a child of the band. The loop ends on the null that an
    // empty layout returns.
    while (QLayoutItem *item = slot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A type missing from the map gives no value rather than 0, which keeps it distinct from a
    // count of none.
    const auto count = [&state](domain::DeviceType type) -> std::optional<int> {
        const int *found = state.separatedDevicesCountMap.find(type);
        return found ? std::optional<int>(*found) : std::nullopt;
    };
    slot->addWidget(new PhysicalDevicesRow({count(domain::DeviceType::light),
                                            count(domain::DeviceType::basicSensor),
                                            count(domain::DeviceType::basicSwitch)}));
}

void QvRoomTile::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes Qt send the matching release here; an ignored press would go on to
    // the parent.
    event->accept();
}

void QvRoomTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_options.onTap) {
        callControlCallback(this, [this] { m_options.onTap(); });
    }
}

void QvRoomTile::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_options.onLongPress) {
        callControlCallback(this, [this] { m_options.onLongPress(); });
    }
    // Accepted even without a callback, so the event does not go on to the parent.
    event->accept();
}

} // namespace orbilume::presentation
