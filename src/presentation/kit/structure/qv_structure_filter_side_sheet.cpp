/*
 * Shows the structure filter as a side sheet or embedded in an expandable tile, along with the
 * entries and buttons that open it. Two states work together: the shared filter in the sources,
 * which outlives the sheet, and a sheet holder made for each sheet, which carries the selection
 * and view on display. A choice goes to both through select(), and their streams lead back to
 * render() and renderReset(). The entry and the button follow only the shared filter, to draw
 * their icon. Subscriptions are set up once the widgets they update exist, followed by one direct
 * call that draws the current state.
 */
#include "qv_structure_filter_side_sheet.h"

#include "filter_and_groups_side_sheet.h"
#include "structure_selection_tree.h"

#include "application/structure_filter/structure_filter_cubit.h"
#include "application/structure_filter/structure_filter_side_sheet_cubit.h"
#include "application/utils/qv_opacity.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/control_callback.h"
#include "presentation/kit/floor_plan_toggle_button.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/structure_filter_notification.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// Logical pixels, also used for the arrow of the expandable tile.
constexpr int kFilterIcon = 20;

/// The filter icon: plain in the primary colour, or light on a filled
/// primary circle while a filter is active.
QPixmap filterIcon(bool active, qreal devicePixelRatio)
{
    const QvThemeData &theme = qvTheme();
    if (!active) {
        return QvIconRenderer::instance().pixmap(AppIcons::filter, kFilterIcon, theme.primaryColor,
                                                 devicePixelRatio);
    }
    // The circle is 20 + 12 = 32 across, which leaves the margin of 6 on each side at which the
    // icon is drawn below.
    const int size = kFilterIcon + 12;
    // The pixmap is allocated in device pixels and then told its ratio, so painting goes on in
    // logical units. At a ratio of 2 it holds 64 by 64 pixels and still draws as 32 by 32.
    QPixmap picture(QSize(size, size) * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.primaryColor);
    painter.drawEllipse(QRectF(0, 0, size, size));
    painter.drawPixmap(6, 6,
                       QvIconRenderer::instance().pixmap(AppIcons::filter, kFilterIcon,
                                                         theme.primaryColorLight,
                                                         devicePixelRatio));
    return picture;
}

} // namespace

QvStructureFilterSideSheet::QvStructureFilterSideSheet(StructureFilterSources sources,
                                                       QvStructureFilterSideSheetOptions options,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_showViewToggle(options.showViewToggle)
    , m_closeOnFloorPlanChange(options.closeOnFloorPlanChange)
{
    setObjectName(QStringLiteral("QvStructureFilterSideSheet"));
    const application::StructureFilterState &filter = m_sources.filter->state();
    // The embedded form starts in the list presentation, not for the groups page.
    m_sheet = m_sources.makeSheetHolder(application::FilterParams{
        filter.selectedStructureId, options.isExpansionTile ? false : options.isGroupsPage,
        options.isExpansionTile ? false : filter.isFloorPlanVisible});
    const l10n::AppLocalizations &texts = *m_sources.texts;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!options.isExpansionTile) {
        column->addWidget(new QvSideSheetHeader(texts.structure_filter_select_structure_text()));
    }
    // Without the option `m_toggle` is not created, so render() has to test it before use.
    if (m_showViewToggle) {
        m_toggle = new FloorPlanToggleButton(texts, m_sheet->state().isFloorPlanVisible,
                                             [this](bool visible) { m_sheet->setView(visible); });
        column->addWidget(m_toggle);
        column->addSpacing(int(Insets::lg()));
    }
    m_tree = new StructureSelectionTree(texts, [this](domain::StructureType type, QString id) {
        // Buildings cannot be chosen.
        if (type != domain::StructureType::building) {
            select(id);
        }
    });
    column->addWidget(m_tree, 1);
    m_groupsSlot = makeSlot();
    column->addWidget(m_groupsSlot, 1);
    // Created in any case; render() shows it only while there are no entries.
    m_noStructure = new QvInfoTile(QvInfoTileOptions{
        .title = texts.structure_filter_no_structure_available(),
        .text = texts.structure_filter_no_structure_available_info(),
        .icon = AppIcons::structure,
    });
    column->addWidget(m_noStructure);
    column->addStretch();
    column->addSpacing(int(Insets::lg()));
    if (options.isExpansionTile) {
        // The embedded form resets only the shared filter, since its `afterReset` closes the tile
        // and the sheet holder goes with it. That callback comes last because it schedules this
        // sheet for deletion.
        m_reset =
            new QvTextIconButton(texts.simple_text_constant_reset_filter(), AppIcons::structure,
                                 [this, afterReset = options.afterReset] {
                                     m_sources.filter->resetFilter();
                                     if (afterReset) {
                                         afterReset();
                                     }
                                 });
    } else {
        // The standalone sheet stays open after a reset, so its own holder is put back too: no
        // selection, and the list instead of the floor plan.
        m_reset = new QvTonalButton(texts.simple_text_constant_reset_filter(), [this] {
            m_sources.filter->resetFilter();
            m_sheet->selectStructure(QString());
            m_sheet->setView(false);
        });
    }
    m_reset->setObjectName(QStringLiteral("ResetFilterButton"));
    column->addWidget(m_reset, 0, options.isExpansionTile ? Qt::AlignLeft : Qt::Alignment());
    column->addSpacing(int(Insets::xs()));

    // Two subscriptions, because the tree depends on the sheet holder and the reset button on the
    // shared filter.
    m_states = follow(this, m_sheet->stream(), &QvStructureFilterSideSheet::render);
    m_filterStates =
        follow(this, m_sources.filter->stream(), &QvStructureFilterSideSheet::renderReset);
    // Draws the present state at once, without waiting for a first change. Both methods use
    // widgets made above, so they cannot move further up.
    render();
    renderReset();
}

QvStructureFilterSideSheet::~QvStructureFilterSideSheet()
{
    // The subscriptions end before the holder is closed, so nothing it emits while closing can
    // call render() on a widget that is being destroyed.
    m_states.cancel();
    m_filterStates.cancel();
    core::detachClose(m_sheet, QStringLiteral("closing the structure filter sheet"));
}

// The one path for a choice from either the tree or the grouped list. The shared filter applies it
// to the page and the holder marks it in this sheet; leaving out one of them would let the two
// disagree. The filter's result is not awaited.
void QvStructureFilterSideSheet::select(const QString &id)
{
    core::detach(m_sources.filter->selectStructure(id),
                 QStringLiteral("selecting a structure to filter by"));
    m_sheet->selectStructure(id);
}

// Takes over the notification that the floor plan was switched: it stores the new view in the
// shared filter and, if so configured, closes the sheet. Other events keep their normal handling.
bool QvStructureFilterSideSheet::event(QEvent *event)
{
    if (event->type() == StructureFilterNotification::eventType()) {
        const bool visible =
            static_cast<StructureFilterNotification *>(event)->isFloorPlanVisible();
        core::detach(m_sources.filter->isFloorPlanVisible(visible),
                     QStringLiteral("switching the floor plan"));
        event->accept();
        if (m_closeOnFloorPlanChange) {
            QvSideSheet::close(this);
        }
        return true;
    }
    return QWidget::event(event);
}

// Shows one of three bodies: the information tile without entries, the list with groups on the
// groups page in floor plan view, and the plain tree otherwise. It runs again on each change of
// the sheet holder.
void QvStructureFilterSideSheet::render()
{
    const application::StructureFilteredSideSheetState &state = m_sheet->state();
    const auto entries = state.structureStates();
    // `openGroup` may be empty, and then the plain tree is shown, as a tap on a group would have
    // nothing to call.
    const bool groups = state.isGroupsPage && state.isFloorPlanVisible && m_sources.openGroup;
    m_tree->setEntries(entries);
    m_tree->setVisible(!entries.empty() && !groups);
    m_noStructure->setVisible(entries.empty());
    QWidget *byRoom = nullptr;
    if (groups && !entries.empty()) {
        // The callbacks hold a guarded pointer, which turns null if the sheet is destroyed, so a
        // late tap does nothing.
        QPointer<QvStructureFilterSideSheet> self(this);
        byRoom = new FilterAndGroupsSideSheet(
            state.buildings, m_sheet->roomIdToGroups(), state.selectedStructureId,
            [self](domain::StructureType type, QString id) {
                if (self && type != domain::StructureType::building) {
                    self->select(id);
                }
            },
            [self](domain::Group group) {
                if (!self) {
                    return;
                }
                // Copied before closing, because the sheet may be gone afterwards and its
                // `m_sources` with it. Only the local copy is used from there on.
                auto open = self->m_sources.openGroup;
                QvSideSheet::close(self);
                open(group);
            },
            *m_sources.texts);
    }
    // The grouped list is rebuilt on each render because it cannot update itself. A null pointer
    // goes to the slot when one of the other two bodies is shown.
    setSlot(m_groupsSlot, byRoom);
    if (m_toggle) {
        // The floor plan can be switched only when the selected structure has geometry.
        const bool enabled = m_sheet->selectionHasGeometry();
        m_toggle->setEnabled(enabled);
        auto *dim = new QGraphicsOpacityEffect(m_toggle);
        dim->setOpacity(application::opacityValue(enabled ? application::QvOpacity::active
                                                          : application::QvOpacity::inactive));
        // Qt deletes the effect installed before, so making a new one on each render does not pile
        // them up.
        m_toggle->setGraphicsEffect(dim);
    }
}

void QvStructureFilterSideSheet::renderReset()
{
    // There is something to reset only while a structure filters.
    const application::StructureFilterState &filter = m_sources.filter->state();
    // Either condition is enough: a selected structure enables the button even while
    // `filterActive` is false.
    m_reset->setEnabled(filter.filterActive || !filter.selectedStructureId.isEmpty());
}

void openStructureFilter(QPointer<QWidget> context, StructureFilterSources sources,
                         bool isGroupsPage, bool showViewToggle, bool closeOnFloorPlanChange)
{
    // Has to be worked out before `sources` is moved into the sheet below. The toggle appears only
    // if the caller asks for it and the filter agrees.
    const bool toggle = showViewToggle && sources.filter->shouldShowViewToggle();
    auto *sheet = new QvStructureFilterSideSheet(
        std::move(sources), QvStructureFilterSideSheetOptions{
                                .showViewToggle = toggle,
                                .isGroupsPage = isGroupsPage,
                                .closeOnFloorPlanChange = closeOnFloorPlanChange,
                            });
    // Opening is not awaited, and the sheet's bool result is dropped.
    core::detach(SideSheetHandler::openSideSheet<bool>(context, sheet),
                 QStringLiteral("structure filter sheet"));
}

QvFilterEntry::QvFilterEntry(StructureFilterSources sources, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_icon(new QLabel)
{
    setObjectName(QStringLiteral("QvFilterEntry"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Insets::px(Insets::med()));
    row->addWidget(m_icon);
    row->addWidget(
        new QvLabel(m_sources.texts->simple_text_constant_filter(), qvTheme().texts.body), 1);
    m_states = follow(this, m_sources.filter->stream(), &QvFilterEntry::renderIcon);
    // The icon's colours are baked into a pixmap, so a theme change needs a new one even when the
    // filter stays the same.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            &QvFilterEntry::renderIcon);
    renderIcon();
}

void QvFilterEntry::renderIcon()
{
    const bool active = m_sources.filter->state().filterActive;
    m_icon->setPixmap(filterIcon(active, devicePixelRatioF()));
    // The object name follows the state, so a lookup by name can tell an active filter from an
    // inactive one.
    m_icon->setObjectName(active ? QStringLiteral("activeFilterButton")
                                 : QStringLiteral("inactiveFilterButton"));
}

namespace {

/// The title row of the expandable entry: a press opens or closes it.
class ExpansionTitle : public QWidget
{
public:
    explicit ExpansionTitle(std::function<void()> onPress)
        : m_onPress(std::move(onPress))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // As with the other rows, releasing outside the title cancels the press.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            callControlCallback(this, [this] { m_onPress(); });
        }
    }

private:
    std::function<void()> m_onPress;
};

} // namespace

StructureFilterExpansionTile::StructureFilterExpansionTile(StructureFilterSources sources,
                                                           bool showViewToggle, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_showViewToggle(showViewToggle)
    , m_column(new QVBoxLayout(this))
    , m_arrow(new QLabel)
{
    setObjectName(QStringLiteral("StructureFilterExpansionTile"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Reads the state at the time of the press, so the same callback opens and closes.
    auto *title = new ExpansionTitle([this] { setExpanded(!isExpanded()); });
    title->setObjectName(QStringLiteral("StructureFilterExpansionTileTitle"));
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(0, Insets::px(Insets::sm()), 0, Insets::px(Insets::sm()));
    row->addWidget(new QvFilterEntry(m_sources), 1);
    row->addWidget(m_arrow);
    m_column->addWidget(title);
    // The tile is already closed here; the call is made for the arrow, which setExpanded() draws
    // before it checks for a change.
    setExpanded(false);
}

// Opens the tile by building a new body with its own filter sheet, or closes it by discarding that
// body. What was chosen survives in the shared filter, from which the next sheet starts.
void StructureFilterExpansionTile::setExpanded(bool expanded)
{
    // Drawn before the early return, so that the constructor's call gives the tile its first
    // arrow.
    m_arrow->setPixmap(QvIconRenderer::instance().pixmap(
        expanded ? AppIcons::arrowUp2 : AppIcons::arrowDown2, kFilterIcon, qvTheme().primaryColor,
        devicePixelRatioF()));
    if (expanded == isExpanded()) {
        return;
    }
    if (!expanded) {
        // Its sheet holder closes with it.
        m_body->hide();
        // Deletion is deferred because the call can come from the reset button inside this very
        // body, whose handler is still running. Hiding it first makes it vanish at once, and
        // clearing the pointer lets the next opening build a new body.
        m_body->deleteLater();
        m_body = nullptr;
        return;
    }
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The reset callback is stored in the sheet, so it checks through a guarded pointer that the
    // tile still exists.
    QPointer<StructureFilterExpansionTile> self(this);
    auto *sheet =
        new QvStructureFilterSideSheet(m_sources, QvStructureFilterSideSheetOptions{
                                                      .showViewToggle = m_showViewToggle,
                                                      .isExpansionTile = true,
                                                      .afterReset =
                                                          [self] {
                                                              if (self) {
                                                                  self->setExpanded(false);
                                                              }
                                                          },
                                                  });
    // A third of the window, but at least 120: a height of 900 gives 300, while 300 would give 100
    // and is raised to 120. It is set once per opening and does not follow later window changes.
    sheet->setFixedHeight(qMax(120, QvResponsive::windowSize(this).height() / 3));
    column->addWidget(sheet);
    column->addSpacing(Insets::px(Insets::med()));
    m_column->addWidget(m_body);
}

QvSideSheetFilterHeader::QvSideSheetFilterHeader(const QString &title,
                                                 std::function<void()> onFocusLost,
                                                 bool showViewToggle,
                                                 StructureFilterSources sources, QWidget *parent)
    : QWidget(parent)
    , m_onFocusLost(std::move(onFocusLost))
{
    setObjectName(QStringLiteral("QvSideSheetFilterHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new QvSideSheetHeader(title));
    column->addWidget(new StructureFilterExpansionTile(std::move(sources), showViewToggle));
    column->addSpacing(Insets::px(Insets::med()));
    // With `this` as the context object, Qt drops the connection when the header is destroyed.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Leaving the application counts as losing focus only while the header is visible,
                // since hideEvent() has already reported a hidden one. The callback can run more
                // than once, for example on leaving the application and again on closing the
                // sheet.
                if (state != Qt::ApplicationActive && isVisible() && m_onFocusLost) {
                    m_onFocusLost();
                }
            });
}

void QvSideSheetFilterHeader::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_onFocusLost) {
        m_onFocusLost();
    }
}

// The base class is initialised before `m_sources`, so `sources.texts` is read while the parameter
// is still intact and the move comes after. The lambda uses `m_sources` only on a press, when
// construction is complete.
QvFilterButton::QvFilterButton(StructureFilterSources sources, bool showViewToggle,
                               bool isGroupsPage, bool closeOnFloorPlanChange, QWidget *parent)
    : QvTextIconButton(
        sources.texts->simple_text_constant_filter(), std::nullopt,
        [this, showViewToggle, isGroupsPage, closeOnFloorPlanChange] {
            openStructureFilter(QPointer<QWidget>(this), m_sources, isGroupsPage, showViewToggle,
                                closeOnFloorPlanChange);
        },
        std::nullopt, new QLabel, parent)
    , m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("QvFilterButton"));
    m_states = follow(this, m_sources.filter->stream(), &QvFilterButton::renderIcon);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            &QvFilterButton::renderIcon);
    renderIcon();
}

void QvFilterButton::showEvent(QShowEvent *event)
{
    QvTextIconButton::showEvent(event);
    // Phones show the icon alone. The check is repeated on each show, and a button without a title
    // has nothing to hide.
    if (title()) {
        title()->setVisible(!QvResponsive::isPhone(this));
    }
}

void QvFilterButton::renderIcon()
{
    const bool active = m_sources.filter->state().filterActive;
    // A new label is handed over each time instead of updating the old one, so picture and object
    // name change together.
    auto *icon = new QLabel;
    icon->setPixmap(filterIcon(active, devicePixelRatioF()));
    icon->setObjectName(active ? QStringLiteral("activeFilterButton")
                               : QStringLiteral("inactiveFilterButton"));
    replaceIconWidget(icon);
}

} // namespace orbilume::presentation
