/*
 * Draws the structure tree with its long-press dragging, and the page around it that turns clicks
 * into menus, dialogs and requests to the overview cubit. Data flows one way: each new state makes
 * the page rebuild the rows or show the create and import tiles, while a drop emits a signal that
 * the page hands to the cubit as a move. Rows carry their id, kind and placeholder mark as item
 * data, and painting, dragging and menu lookup all read these. Item pointers do not outlive a
 * rebuild, so the page cancels a running drag before clearing the tree and keeps expansion by id.
 */
#include "structure_overview_page.h"

#include "import_structure_notification.h"
#include "structure_dialogs.h"

#include "application/building_structure/building_structure_overview_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_scroll_bar.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::StructureEntityType;
using Kind = StructureTree::Kind;

namespace {

constexpr int kIndentation = 30;
constexpr int kPhoneIndentation = 15;

// Shared by the painted icons, the expand arrows and the group entry widgets, so that all of them
// come out at one size.
constexpr int kIconSize = 20;

constexpr core::Milliseconds kLongPress{500};

// The colour is fixed into the pixmap here, so an icon made before a theme change keeps its old
// colour until the rows are rebuilt.
QIcon themedIcon(AppIcons icon, const QColor &color)
{
    return QIcon(QvIconRenderer::instance().pixmap(icon, kIconSize, color));
}

/// One entry of a structure menu: its key, text, icon and action.
struct MenuEntry
{
    QString key;
    QString text;
    AppIcons icon;
    std::function<void()> action;
    /// Acts while the menu is still open, then closes it.
    bool closesAfterAction = false;
    bool destructive = false;
};

/// The kit's right-hand context menu with one section titled `title`; a
/// chosen entry first closes the menu, then acts (or the other way round
/// when it says so).
void showMenu(QWidget *context, const QString &title, std::vector<MenuEntry> entries)
{
    // The menu stays open after this function returns, so host and window are held as QPointer and
    // checked again when an entry is tapped.
    QPointer<QvOverlayHost> host = QvOverlayHost::of(context);
    QPointer<QWidget> window = context->window();
    QvContextMenuList list{title, {}};
    for (MenuEntry &entry : entries) {
        // Action and flag are moved or copied into the tap handler, because the entries vector is
        // gone by the time the user taps.
        list.entries.push_back(QvContextMenuEntryInformation{
            .key = entry.key,
            .label = entry.text,
            .icon = entry.icon,
            .onTap =
                [host, window, action = std::move(entry.action), after = entry.closesAfterAction] {
                    // By default the menu closes before the action runs, so a dialog opened by the
                    // action is not the route that gets popped.
                    if (!after) {
                        if (host) {
                            host->pop();
                        }
                        action();
                        return;
                    }
                    action();
                    // What the action opened stays: only the menu goes.
                    if (window) {
                        QvOverlayHost::popRouteOf(window->findChild<QvContextMenu *>());
                    }
                },
            .destructive = entry.destructive,
        });
    }
    core::detach(QvContextMenu::right(context, {std::move(list)}),
                 QStringLiteral("structure menu"));
}

// A group would also come out as a room. openEntityMenu does not run into this, since it gets its
// row from findItem, which skips groups.
StructureEntityType entityType(Kind kind)
{
    switch (kind) {
    case Kind::building: return StructureEntityType::building;
    case Kind::floor: return StructureEntityType::floor;
    default: return StructureEntityType::room;
    }
}

} // namespace

// Sets up a stretching name column and a fixed option column of 44 pixels. Stretching the last
// section is switched off, as it would otherwise override the fixed width. Uniform row heights let
// Qt measure one row instead of every row, which matters with thousands of rooms but requires that
// all rows have the same height.
StructureTree::StructureTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(optionColumn, QHeaderView::Fixed);
    header()->resizeSection(optionColumn, 44);
    setIndentation(kIndentation);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(kIconSize, kIconSize));
    setUniformRowHeights(true);
    setAnimated(false);
    useQvScrollBars(this);
    setObjectName(QStringLiteral("StructureTree"));
}

// An item without a stored kind reads as 0, which is a building, so every row that is created must
// set typeRole.
StructureTree::Kind StructureTree::kindOf(const QTreeWidgetItem *item)
{
    return Kind(item->data(nameColumn, typeRole).toInt());
}

// Finds the insertion place as if the dragged row were still in the tree; drop then corrects for
// its removal. With a floor as target, `below` adds one: the lower half of floor 2 gives index 3,
// its upper half gives 2. Groups and placeholder rows have the kind group and match no branch, so
// nothing can be dropped on them.
bool StructureTree::dropPlace(QTreeWidgetItem *dragged, QTreeWidgetItem *target, bool below,
                              int &parentIndex, int &index)
{
    if (dragged == nullptr || target == nullptr || target == dragged) {
        return false;
    }
    const Kind kind = kindOf(dragged);
    // Floors are compared by parent, which keeps a floor inside its own building. The parent index
    // is set to 0 here and drop does not read it for floors.
    if (kind == Kind::floor && kindOf(target) == Kind::floor
        && target->parent() == dragged->parent()) {
        parentIndex = 0;
        index = target->parent()->indexOfChild(target) + (below ? 1 : 0);
        return true;
    }
    if (kind != Kind::room) {
        return false;
    }
    // A dragged room always sits below a floor and a building, so both parent steps are valid. The
    // building found here is the limit for both room cases below.
    QTreeWidgetItem *building = dragged->parent()->parent();
    if (kindOf(target) == Kind::floor && target->parent() == building) {
        // Onto a floor: the room goes last.
        parentIndex = building->indexOfChild(target);
        index = target->childCount();
        return true;
    }
    if (kindOf(target) == Kind::room && target->parent()->parent() == building) {
        parentIndex = building->indexOfChild(target->parent());
        index = target->parent()->indexOfChild(target) + (below ? 1 : 0);
        return true;
    }
    return false;
}

// Returns null with `below` false when no row lies under the point. For a row covering y 0 to 19
// the centre is 9, so y 10 already counts as the lower half.
QTreeWidgetItem *StructureTree::dropTarget(QPoint at, bool &below) const
{
    QTreeWidgetItem *target = itemAt(at);
    // Below the target when dropped on its lower half, else above it.
    below = target != nullptr && at.y() > visualItemRect(target).center().y();
    return target;
}

void StructureTree::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    // The text of an empty level is its parent's content, not a child of
    // it: it lines up with the parent's name instead of one level further in.
    if (!index.data(placeholderRole).toBool()) {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    painter->save();
    // Shifts the whole row left by one indentation step. The painter is saved and restored around
    // it, as the rows drawn afterwards use the same painter.
    painter->translate(-indentation(), 0);
    QTreeWidget::drawRow(painter, option, index);
    painter->restore();
}

void StructureTree::drawBranches(QPainter *painter, const QRect &rect,
                                 const QModelIndex &index) const
{
    // Looking at the first child is enough: a placeholder is added only to an empty level, so it
    // is always the sole child. Such a level gets no arrow, although Qt sees a child there.
    const QModelIndex first = model()->index(0, 0, index);
    if (!first.isValid() || first.data(placeholderRole).toBool()) {
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    QPixmap arrow = QvIconRenderer::instance().pixmap(QvStandardIcon::arrowDropDown, kIconSize,
                                                      qvTheme().primaryColor, ratio);
    if (!isExpanded(index)) {
        // Turning the downward arrow by 90 degrees counterclockwise makes it point right. The
        // ratio is set again on the new pixmap so that it is drawn at the same logical size as the
        // unrotated one.
        arrow = arrow.transformed(QTransform().rotate(-90));
        arrow.setDevicePixelRatio(ratio);
    }
    // QRect::right() is the last pixel inside the rectangle, hence the 1: with right at 59 and an
    // icon of 20 the arrow starts at 40 and fills 40 to 59.
    painter->drawPixmap(QPoint(rect.right() + 1 - kIconSize, rect.center().y() - kIconSize / 2),
                        arrow);
}

// Brings dragging back to rest from any stage: waiting for the long press, holding a row, or idle.
// It can be called repeatedly, and it repaints only if a drop box was visible.
void StructureTree::cancelDrag()
{
    m_hold.cancel();
    m_pressed = nullptr;
    m_dragged = nullptr;
    if (!m_dropBox.isNull()) {
        m_dropBox = QRect();
        viewport()->update();
    }
}

// Starts the long press if the left button goes down on a draggable row. The base class runs
// first, so selecting and expanding work as usual, and any earlier hold is dropped before a new
// one begins.
void StructureTree::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);
    cancelDrag();
    const QPoint at = event->position().toPoint();
    QTreeWidgetItem *item = itemAt(at);
    if (event->button() != Qt::LeftButton || item == nullptr || m_clock == nullptr
        || !(item->flags() & Qt::ItemIsDragEnabled)) {
        return;
    }
    m_pressed = item;
    m_pressAt = at;
    m_hold = m_clock->startTimer(kLongPress, [this] {
        // Moves the row from pressed to dragged, so at most one of the two is set. From here on
        // mouseMoveEvent and mouseReleaseEvent treat the gesture as a drag.
        m_dragged = std::exchange(m_pressed, nullptr);
        showDropPlace(m_pressAt);
    });
}

// While a row is held, moves update only the drop place and are kept from the base class, which
// would otherwise go on with its own selection handling.
void StructureTree::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (m_dragged != nullptr) {
        showDropPlace(at);
        event->accept();
        return;
    }
    // Moving before the long press has passed is no drag.
    if (m_pressed != nullptr
        && (at - m_pressAt).manhattanLength() > QApplication::startDragDistance()) {
        cancelDrag();
    }
    QTreeWidget::mouseMoveEvent(event);
}

void StructureTree::mouseReleaseEvent(QMouseEvent *event)
{
    // Copied first because cancelDrag clears m_dragged, and the row is still needed for the drop.
    QTreeWidgetItem *dragged = m_dragged;
    if (dragged == nullptr) {
        cancelDrag();
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    bool below = false;
    QTreeWidgetItem *target = dropTarget(event->position().toPoint(), below);
    // Ends the drag before the drop is reported, so that a rebuild started by the move finds no
    // held pointers. The base class does not get this release, so a finished drag emits no
    // itemClicked and opens no menu.
    cancelDrag();
    event->accept();
    // The move may rebuild the rows: nothing is read after it.
    drop(dragged, target, below);
}

void StructureTree::showDropPlace(QPoint at)
{
    QRect box;
    bool below = false;
    QTreeWidgetItem *target = dropTarget(at, below);
    int parentIndex = 0;
    int index = 0;
    // Only a floor gets a box; while a room is dragged, or the place is not allowed, the box stays
    // empty and a previous one disappears.
    if (m_dragged != nullptr && kindOf(m_dragged) == Kind::floor
        && dropPlace(m_dragged, target, below, parentIndex, index)) {
        const QRect row = visualItemRect(target);
        // The box is as high as a row and half the viewport wide, centred on the edge where the
        // floor would be inserted. In a viewport 400 wide it is 200 wide around x 200, half over
        // the row above and half over the one below.
        box = QRect(0, 0, viewport()->width() / 2, row.height());
        box.moveCenter(QPoint(viewport()->width() / 2, below ? row.bottom() : row.top()));
    }
    // Mouse moves come often, so the viewport is repainted only when the box has really changed.
    if (box != m_dropBox) {
        m_dropBox = box;
        viewport()->update();
    }
}

// The base class paints the rows first, so the box lies on top of them.
void StructureTree::paintEvent(QPaintEvent *event)
{
    QTreeWidget::paintEvent(event);
    if (m_dropBox.isNull()) {
        return;
    }
    // The dragged floor's drop place: a centred box with a thin border and
    // an add icon.
    const QvThemeData &theme = qvTheme();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.primaryColor, 1));
    painter.setBrush(theme.colorScheme.surface);
    // The inset of half a pixel puts the 1 pixel pen on pixel centres; on whole coordinates the
    // antialiased line would blur over two pixels.
    painter.drawRoundedRect(QRectF(m_dropBox).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    const QPixmap icon =
        QvIconRenderer::instance().pixmap(AppIcons::addCircle, kIconSize, theme.primaryColor);
    const QSize size = icon.deviceIndependentSize().toSize();
    painter.drawPixmap(
        QRect(QPoint(), size)
            .translated(m_dropBox.center() - QPoint(size.width() / 2, size.height() / 2)),
        icon);
}

void StructureTree::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    setIndentation(QvResponsive::isPhone(this) ? kPhoneIndentation : kIndentation);
}

// Turns the insertion place into the index the row has after it was taken out, and stays silent if
// nothing would change. The rows themselves are left untouched.
void StructureTree::drop(QTreeWidgetItem *dragged, QTreeWidgetItem *target, bool below)
{
    int parentIndex = 0;
    int index = 0;
    if (!dropPlace(dragged, target, below, parentIndex, index)) {
        return;
    }
    QTreeWidgetItem *parent = dragged->parent();
    const int oldIndex = parent->indexOfChild(dragged);
    if (kindOf(dragged) == Kind::floor) {
        // Taking the floor out moves later ones up by one. Floor 0 dropped below floor 2 has
        // insertion index 3 and ends at 2; floor 3 dropped above floor 1 ends at 1. Floor 1
        // dropped above floor 2 gives 2, then 1, which is its old place, so nothing is sent.
        const int newIndex = index > oldIndex ? index - 1 : index;
        if (newIndex != oldIndex) {
            Q_EMIT floorMoved(parent->data(nameColumn, idRole).toString(), oldIndex, newIndex);
        }
        return;
    }
    QTreeWidgetItem *building = parent->parent();
    const int oldFloorIndex = building->indexOfChild(parent);
    // The room leaves its place first: later places in its own floor shift.
    const int newIndex = parentIndex == oldFloorIndex && index > oldIndex ? index - 1 : index;
    // A changed floor is a move even if the room index stays the same. For example, room 0 of
    // floor 1 dropped above room 0 of floor 2 keeps index 0 but is still reported.
    if (parentIndex != oldFloorIndex || newIndex != oldIndex) {
        Q_EMIT roomMoved(building->data(nameColumn, idRole).toString(), oldIndex, oldFloorIndex,
                         newIndex, parentIndex);
    }
}

// Builds both views once and connects them before the first render, so the expansion handlers are
// already in place when rows are created.
StructureOverviewPage::StructureOverviewPage(
    std::shared_ptr<application::BuildingStructureOverviewCubit> overview,
    std::shared_ptr<const l10n::AppLocalizations> texts, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_overview(std::move(overview))
    , m_texts(std::move(texts))
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("StructureOverviewPage"));
    m_stack = new QStackedLayout(this);
    m_tree = new StructureTree;
    m_empty = new QWidget;
    m_emptyColumn = new QVBoxLayout(m_empty);
    m_emptyColumn->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_tree);
    // A short window scrolls the tiles rather than squeezing them.
    m_emptyArea = new QvScrollArea(m_empty);
    m_stack->addWidget(m_emptyArea);

    // Buildings and rooms paint their option icon, so a click on it arrives here as a click in the
    // option column. Groups and placeholder rows share the kind group and have no menu.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        if (column == StructureTree::optionColumn && StructureTree::kindOf(item) != Kind::group) {
            openEntityMenu(item->data(StructureTree::nameColumn, StructureTree::idRole).toString());
        }
    });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QTreeWidgetItem *item = m_tree->itemAt(at);
        if (item != nullptr && StructureTree::kindOf(item) != Kind::group) {
            openEntityMenu(item->data(StructureTree::nameColumn, StructureTree::idRole).toString());
        }
    });
    // Fires for clicks by the user as well as for setExpanded during a rebuild; rememberExpansion
    // tells the two apart, while the group entries are needed in both cases.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        rememberExpansion(item, true);
        showGroupEntries(item, true);
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        rememberExpansion(item, false);
        showGroupEntries(item, false);
    });
    connect(m_tree, &StructureTree::floorMoved, this,
            [this](QString buildingId, int oldIndex, int newIndex) {
                core::detach(m_overview->moveFloor(buildingId, oldIndex, newIndex),
                             QStringLiteral("moving a floor"));
            });
    connect(m_tree, &StructureTree::roomMoved, this,
            [this](QString buildingId, int oldRoom, int oldFloor, int newRoom, int newFloor) {
                core::detach(m_overview->moveRoom(buildingId, oldRoom, oldFloor, newRoom, newFloor),
                             QStringLiteral("moving a room"));
            });
    // Colours and icons are stored in the items and widgets, so a new theme needs a full rebuild
    // rather than a repaint.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            &StructureOverviewPage::render);

    m_states = follow(this, m_overview->stream(), &StructureOverviewPage::render);
    render();
}

// The subscription ends before the cubit is closed, so states sent during closing can no longer
// call render on a page being destroyed.
StructureOverviewPage::~StructureOverviewPage()
{
    m_states.cancel();
    core::detachClose(m_overview, QStringLiteral("closing the structure overview"));
}

// Renders again because the import tile of the empty state depends on the actions. The menus read
// them each time they are opened.
void StructureOverviewPage::setActions(Actions actions)
{
    m_actions = std::move(actions);
    render();
}

StructureDialogContext StructureOverviewPage::dialogContext()
{
    return StructureDialogContext{QPointer<QWidget>(this), m_texts, m_overview};
}

// Fills the view for the current state before switching to it. The other view keeps its old
// content until it is needed again.
void StructureOverviewPage::render()
{
    if (m_overview->state().buildings.empty()) {
        fillEmptyState();
        m_stack->setCurrentWidget(m_emptyArea);
    } else {
        renderTree();
        m_stack->setCurrentWidget(m_tree);
    }
}

void StructureOverviewPage::showGroupEntries(QTreeWidgetItem *room, bool shown)
{
    // Only the groups of expanded rooms are widgets (keyed
    // "StructuresGroupEntries"): a large site has thousands of group rows.
    if (StructureTree::kindOf(room) != Kind::room) {
        return;
    }
    const QvThemeData &theme = qvTheme();
    for (int i = 0; i < room->childCount(); ++i) {
        QTreeWidgetItem *group = room->child(i);
        if (!shown) {
            // Hidden rows give their widgets back. The painted name stays empty, which does not
            // show as the room is collapsed.
            m_tree->removeItemWidget(group, StructureTree::nameColumn);
            continue;
        }
        // During a rebuild a room can be handled twice, through its expansion signal and through
        // the direct call in renderTree. The second pass keeps the entry that exists.
        if (m_tree->itemWidget(group, StructureTree::nameColumn) != nullptr) {
            continue;
        }
        auto *entry = new QWidget;
        entry->setObjectName(QStringLiteral("StructuresGroupEntries"));
        // An index widget is transparent by default, and the row beneath would show through.
        entry->setAutoFillBackground(true);
        auto *line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(Insets::px(Insets::med()));
        line->addWidget(new QvAppIcon(AppIcons::groups, kIconSize, theme.primaryColor));
        // The entry takes the place of the painted icon and name.
        group->setIcon(StructureTree::nameColumn, QIcon());
        group->setText(StructureTree::nameColumn, QString());
        // The name comes from the tooltip because the item's text is cleared above. On a second
        // expansion the text is already empty, while the tooltip still holds the name.
        auto *label = new QLabel(group->toolTip(StructureTree::nameColumn));
        label->setFont(m_tree->font());
        line->addWidget(label, 1);
        m_tree->setItemWidget(group, StructureTree::nameColumn, entry);
    }
}

void StructureOverviewPage::rememberExpansion(QTreeWidgetItem *item, bool expanded)
{
    // Expanding rows from code during a rebuild emits the same signals as the user does. Without
    // this check, the defaults would be stored as if the user had chosen them.
    if (!m_rendering) {
        m_expanded.insert(item->data(StructureTree::nameColumn, StructureTree::idRole).toString(),
                          expanded);
    }
}

// Replaces all rows with those of the current state. Expansion is looked up by id, so it survives
// the rebuild even when a row was renamed or moved.
void StructureOverviewPage::renderTree()
{
    const QvThemeData &theme = qvTheme();
    const QIcon options = themedIcon(AppIcons::threeDotsMenu, theme.iconColor);
    const QIcon groupIcon = themedIcon(AppIcons::groups, theme.primaryColor);
    // Set before the tree is touched and reset after the last row, so that no signal from this
    // rebuild reaches m_expanded.
    m_rendering = true;
    // Must come before clear(), which deletes the items that a held or dragged row points to.
    m_tree->cancelDrag();
    m_tree->clear();
    const auto row = [&](QTreeWidgetItem *parent, const QString &id, const QString &name,
                         Kind kind) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(StructureTree::nameColumn, name);
        item->setToolTip(StructureTree::nameColumn, name);
        item->setData(StructureTree::nameColumn, StructureTree::idRole, id);
        item->setData(StructureTree::nameColumn, StructureTree::typeRole, int(kind));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (kind == Kind::floor || kind == Kind::room) {
            // mousePressEvent tests this flag to decide whether a row can be picked up; buildings,
            // groups and placeholders lack it.
            flags |= Qt::ItemIsDragEnabled;
        }
        if (kind != Kind::group) {
            flags |= Qt::ItemIsDropEnabled;
        }
        item->setFlags(flags);
        if (kind == Kind::floor) {
            // A real button, so that the floor's menu has its key; buildings
            // and rooms (thousands on a large site) keep the painted icon.
            auto *option = new QvIconButton(
                AppIcons::threeDotsMenu, [this, id] { openEntityMenu(id); }, kIconSize,
                std::nullopt, true);
            option->setObjectName(QStringLiteral("OptionButton"));
            auto *place = new QWidget;
            auto *line = new QHBoxLayout(place);
            // The icon stands where the painted ones of the other rows do.
            const int left =
                m_tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_tree) + 1;
            line->setContentsMargins(left, 0, 0, 0);
            line->addWidget(option, 0, Qt::AlignLeft | Qt::AlignVCenter);
            line->addStretch();
            m_tree->setItemWidget(item, StructureTree::optionColumn, place);
        } else if (kind != Kind::group) {
            item->setIcon(StructureTree::optionColumn, options);
        }
        if (kind == Kind::floor || kind == Kind::room) {
            item->setForeground(StructureTree::nameColumn, theme.primaryColor);
        }
        if (kind == Kind::group) {
            item->setIcon(StructureTree::nameColumn, groupIcon);
        }
        if (kind == Kind::building) {
            QFont font = item->font(StructureTree::nameColumn);
            font.setWeight(QFont::DemiBold);
            item->setFont(StructureTree::nameColumn, font);
        }
        return item;
    };
    // Adds the hint row of an empty building or floor. Its kind group keeps it out of menus,
    // lookups and drops, and with only the enabled flag it can be neither selected nor dragged.
    const auto placeholder = [&](QTreeWidgetItem *parent) {
        auto *item = new QTreeWidgetItem(parent);
        item->setText(StructureTree::nameColumn,
                      m_texts->structure_overview_no_structure_entities_available());
        item->setForeground(StructureTree::nameColumn, theme.hintColor);
        item->setData(StructureTree::nameColumn, StructureTree::typeRole, int(Kind::group));
        item->setData(StructureTree::nameColumn, StructureTree::placeholderRole, true);
        item->setFlags(Qt::ItemIsEnabled);
    };
    for (const domain::Building &building : m_overview->state().buildings) {
        QTreeWidgetItem *buildingItem =
            row(nullptr, building.id(), building.name().text(), Kind::building);
        if (building.floors().empty()) {
            placeholder(buildingItem);
        }
        for (const domain::Floor &floor : building.floors()) {
            QTreeWidgetItem *floorItem =
                row(buildingItem, floor.id(), floor.name().text(), Kind::floor);
            if (floor.rooms().empty()) {
                placeholder(floorItem);
            }
            for (const domain::Room &room : floor.rooms()) {
                QTreeWidgetItem *roomItem =
                    row(floorItem, room.id(), room.name().text(), Kind::room);
                for (const domain::Group &group : m_overview->getGroups(room.id())) {
                    row(roomItem, group.id(), group.name().text(), Kind::group);
                }
                // Comes after the groups are added, as showGroupEntries walks the children that
                // exist at that moment.
                roomItem->setExpanded(m_expanded.value(room.id(), false));
                showGroupEntries(roomItem, roomItem->isExpanded());
            }
            floorItem->setExpanded(m_expanded.value(floor.id(), true));
        }
        buildingItem->setExpanded(m_expanded.value(building.id(), true));
    }
    m_rendering = false;
}

void StructureOverviewPage::fillEmptyState()
{
    // Removes the tiles of the previous render, which would otherwise pile up. Deleting a layout
    // item does not delete its widget, so both are deleted; for spacings and the stretch widget()
    // is null, and deleting null does nothing.
    while (QLayoutItem *item = m_emptyColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *create = new QvOutlineButton(m_texts->simple_text_constant_create(), [this] {
        core::detach(
            showCreateStructureDialog(dialogContext(), StructureEntityType::building, QString()),
            QStringLiteral("creating a building"));
    });
    create->setObjectName(QStringLiteral("StructureOverviewSelectCreateButton"));
    m_emptyColumn->addWidget(new QvInfoTile(QvInfoTileOptions{
        .title = m_texts->structure_overview_create_tile_title(),
        .text = m_texts->structure_overview_create_tile_subtitle(),
        .icon = AppIcons::addCircle,
        .action = create,
    }));
    // The tile needs both the premium state and an import action, so either one missing leaves the
    // create tile alone.
    if (m_overview->isPremium() && m_actions.canImport) {
        m_emptyColumn->addSpacing(int(40 * Insets::scale()));
        auto *import = new QvOutlineButton(m_texts->simple_text_constant_import(), [this] {
            ImportStructureNotification::dispatch(this, QString());
        });
        import->setObjectName(QStringLiteral("StructureOverviewSelectImportButton"));
        m_emptyColumn->addWidget(new QvInfoTile(QvInfoTileOptions{
            .title = m_texts->structure_overview_import_tile_title(),
            .text = m_texts->structure_overview_import_tile_subtitle(),
            .icon = AppIcons::floorplan,
            .action = import,
        }));
    }
    m_emptyColumn->addStretch();
}

// Walks all rows in tree order and returns the first building, floor or room with the id, or null.
// The result is valid only until the next rebuild.
QTreeWidgetItem *StructureOverviewPage::findItem(const QString &id) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (StructureTree::kindOf(*it) != Kind::group
            && (*it)->data(StructureTree::nameColumn, StructureTree::idRole).toString() == id) {
            return *it;
        }
    }
    return nullptr;
}

// The handlers hold a QPointer to the page, since the page may be destroyed while its menu is
// open.
void StructureOverviewPage::openPageMenu()
{
    QPointer<StructureOverviewPage> self(this);
    std::vector<MenuEntry> entries{
        {QStringLiteral("StructureOverviewAddBuildingMenuEntry"),
         m_texts->simple_text_constant_create(), AppIcons::addCircle,
         [self] {
             if (self) {
                 core::detach(showCreateStructureDialog(self->dialogContext(),
                                                        StructureEntityType::building, QString()),
                              QStringLiteral("creating a building"));
             }
         }},
    };
    if (m_actions.canImport) {
        entries.push_back({QStringLiteral("StructureOverviewSelectFileMenuEntry"),
                           m_texts->simple_text_constant_import(), AppIcons::floorplan,
                           [self] {
                               // This entry acts while the menu is still open, and only if the
                               // page is visible at that moment.
                               if (self && self->isVisible()) {
                                   ImportStructureNotification::dispatch(self, QString());
                               }
                           },
                           true});
    }
    showMenu(this, m_texts->simple_text_constant_settings(), std::move(entries));
}

// Does nothing for an id without a row. The item is read only while the menu is being built; the
// handlers keep the id, type and name, because a new state may delete the item while the menu is
// open.
void StructureOverviewPage::openEntityMenu(const QString &id)
{
    const QTreeWidgetItem *item = findItem(id);
    if (item == nullptr) {
        return;
    }
    const Kind kind = StructureTree::kindOf(item);
    const QString name = item->text(StructureTree::nameColumn);
    const StructureEntityType type = entityType(kind);
    QPointer<StructureOverviewPage> self(this);
    // Wraps an action so that it does nothing once the page is gone, and hands it the living page
    // otherwise.
    const auto later = [self](std::function<void(StructureOverviewPage &)> act) {
        return [self, act] {
            if (self) {
                act(*self);
            }
        };
    };
    const MenuEntry rename{
        QStringLiteral("RenameMenuEntry"), m_texts->simple_text_constant_rename(),
        AppIcons::pencilWrite, later([type, id, name](StructureOverviewPage &page) {
            core::detach(showRenameStructureDialog(page.dialogContext(), type, id, name),
                         QStringLiteral("renaming"));
        })};
    const MenuEntry remove{
        QStringLiteral("DeleteMenuEntry"), m_texts->simple_text_constant_delete(),
        AppIcons::deleteBin, later([type, id](StructureOverviewPage &page) {
            core::detach(showDeleteStructureDialog(page.dialogContext(), type, id),
                         QStringLiteral("deleting"));
        }),
        true};
    const auto create = [&](StructureEntityType child, QString text, QString key) {
        return MenuEntry{key, std::move(text), AppIcons::addCircle,
                         later([child, id](StructureOverviewPage &page) {
                             core::detach(
                                 showCreateStructureDialog(page.dialogContext(), child, id),
                                 QStringLiteral("creating"));
                         })};
    };
    const MenuEntry import{QStringLiteral("ImportMenuEntry"),
                           m_texts->simple_text_constant_import(), AppIcons::importStructure,
                           later([id](StructureOverviewPage &page) {
                               ImportStructureNotification::dispatch(&page, id);
                           })};
    const MenuEntry assign{
        QStringLiteral("AssignDevicesMenuEntry"), m_texts->simple_text_constant_device_assignment(),
        AppIcons::floorplanAssign,
        later([id](StructureOverviewPage &page) { page.m_actions.assignDevices(id); })};

    std::vector<MenuEntry> entries{rename};
    switch (kind) {
    case Kind::building:
        entries.push_back(create(StructureEntityType::floor,
                                 m_texts->structure_overview_options_new_floor(),
                                 QStringLiteral("NewFloorMenuEntry")));
        if (m_actions.canImport) {
            entries.push_back(import);
        }
        break;
    case Kind::floor:
        entries.push_back({QStringLiteral("DuplicateMenuEntry"),
                           m_texts->simple_text_constant_duplicate(), AppIcons::duplicate,
                           later([id](StructureOverviewPage &page) {
                               core::detach(page.m_overview->duplicateFloor(id),
                                            QStringLiteral("duplicating a floor"));
                           })});
        entries.push_back(create(StructureEntityType::room,
                                 m_texts->structure_overview_options_new_room(),
                                 QStringLiteral("NewRoomMenuEntry")));
        if (m_actions.canImport) {
            entries.push_back(import);
        }
        // The child count alone is not enough: an empty floor has one child, the placeholder,
        // whose kind is group. The check on the first child therefore offers the assignment only
        // when the floor has a room.
        if (m_actions.assignDevices && item->childCount() > 0
            && StructureTree::kindOf(item->child(0)) == Kind::room) {
            entries.push_back(assign);
        }
        break;
    // Only rooms get here, as findItem does not return groups. Without an assignment callback
    // their menu holds just rename and delete.
    default:
        if (m_actions.assignDevices) {
            entries.push_back(assign);
        }
        break;
    }
    entries.push_back(remove);
    showMenu(this, name, std::move(entries));
}

} // namespace orbilume::presentation
