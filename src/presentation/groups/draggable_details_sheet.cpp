/*
 * Shows a group's details in a sheet that sits in the lower right corner of its parent: a panel of
 * changing height above a button row. Each state from the sheet's stream leads to render, which
 * updates the buttons and rebuilds the panel's content when the state differs from the one shown.
 * The handle in that content drags or animates the height through setPanelHeight and place, and
 * reports to the state holder whether the sheet counts as expanded; the state that comes back
 * picks the content. Since content is replaced as a whole, what must survive a rebuild, such as
 * the open sensor list, is kept in the sheet.
 */
#include "draggable_details_sheet.h"

#include "application/device_management/identify_devices_cubit.h"
#include "application/floor_plan_details/floor_plan_details_sheet_cubit.h"
#include "application/groups/group_lights_management_cubit.h"
#include "application/utils/qv_group_colors.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/dashboard/device_section.h"
#include "presentation/dashboard/expandable_device_tile.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/overlays/qv_sheet_drag_handle.h"
#include "presentation/kit/physical_devices_row.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_check_box.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace orbilume::presentation {

using application::FloorPlanDetailsSheetState;

namespace {

// Kit measure to whole pixels: 12 at a scale of 1.25 is 15.
int scaled(qreal value)
{
    return qRound(value * Insets::scale());
}

/// A surface-coloured box with the kit's shadow.
class SurfaceBox : public QWidget
{
public:
    explicit SurfaceBox(const QvShadow &shadow)
    {
        auto *effect = new QGraphicsDropShadowEffect(this);
        effect->setColor(shadow.color);
        // Qt's drop shadow knows no spread, so it is added to the blur: the panel's 8 and 2 make a
        // radius of 10.
        effect->setBlurRadius(shadow.blur + shadow.spread);
        effect->setOffset(shadow.offset);
        setGraphicsEffect(effect);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        BoxDecorations::surface(qvTheme(), 0).paint(painter, rect());
    }
};

// The box has no parent yet; it gets one when the caller adds it to a layout. The child is taken
// over by the box's own layout.
QWidget *withMargins(QWidget *child, QMargins margins)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->addWidget(child);
    return box;
}

} // namespace

DraggableDetailsSheet::DraggableDetailsSheet(DetailsSheetSources sources,
                                             const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_panel(new SurfaceBox({QColor::fromRgba(0x26000000), 8, {-2, -2}, 2}))
    , m_scroll(new QvScrollArea(makeSlot()))
    , m_buttonRow(new SurfaceBox(Shadows::bottomAndLeft().front()))
    , m_failure(new QvLabel(QString(), qvTheme().texts.caption))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("FloorPlanDetailsSheet"));
    m_panel->setObjectName(QStringLiteral("FloorPlanDetailsSheetPanel"));
    auto *panelColumn = new QVBoxLayout(m_panel);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->addWidget(m_scroll);

    // Callbacks that touch the sheet go through this pointer, which turns null when the sheet is
    // destroyed. Those that only need the state holder capture `sheet` instead.
    QPointer<DraggableDetailsSheet> self(this);
    auto sheet = m_sources.sheet;
    m_buttonRow->setObjectName(QStringLiteral("DevicesSelectionButtonRow"));
    auto *buttonColumn = new QVBoxLayout(m_buttonRow);
    const int inner = scaled(12);
    buttonColumn->setContentsMargins(inner, inner, inner, inner);
    m_failure->setObjectName(QStringLiteral("FloorPlanDetailsSheetFailure"));
    m_failure->setColor(qvTheme().colorScheme.error);
    m_failure->setVisible(false);
    buttonColumn->addWidget(m_failure, 0, Qt::AlignHCenter);
    m_trigger = new QvTonalButton(m_texts.simple_text_constant_device_selection(),
                                  [sheet] { sheet->switchSelectionState(true); });
    m_trigger->setObjectName(QStringLiteral("FloorPlanDetailsSheetKeys.trigger"));
    buttonColumn->addWidget(m_trigger, 0, Qt::AlignHCenter | Qt::AlignBottom);
    m_selectionButtons = new QWidget;
    auto *buttons = new QHBoxLayout(m_selectionButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *cancel = new QvTextIconButton(m_texts.simple_text_constant_cancel(), std::nullopt,
                                        [sheet] { sheet->switchSelectionState(false); });
    cancel->setObjectName(QStringLiteral("FloorPlanDetailsSheetKeys.cancel"));
    m_apply = new QvTonalButton(m_texts.simple_text_constant_apply(), [self] {
        if (self && self->m_sources.apply) {
            // The message of an earlier attempt goes before the new one starts, so a failure shown
            // afterwards belongs to this attempt.
            self->hideApplyFailure();
            self->m_sources.apply();
        }
    });
    m_apply->setObjectName(QStringLiteral("FloorPlanDetailsSheetKeys.confirm"));
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttonColumn->addWidget(m_selectionButtons);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_panel);
    column->addWidget(m_buttonRow);

    m_animation->setDuration(QvSheetDragHandle::kMoveDuration);
    m_animation->setEasingCurve(QvSheetDragHandle::moveCurve());
    // Start and end values are both ints, so the steps between them are ints as well and toInt
    // loses nothing.
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setPanelHeight(value.toInt()); });

    m_states = follow(this, m_sources.sheet->stream(), &DraggableDetailsSheet::render);
    // The first state is drawn by hand, once all widgets that render touches exist.
    render();
}

DraggableDetailsSheet::~DraggableDetailsSheet() = default;

// A phone gives the sheet its whole width. Otherwise a landscape window of 1200 gives a third,
// 400, and a portrait one of 800 gives half, also 400.
int DraggableDetailsSheet::widthIn(QSize window)
{
    if (QvResponsive::isPhone(window)) {
        return window.width();
    }
    return QvResponsive::isLandscape(window) ? window.width() / 3 : window.width() / 2;
}

// The most the panel can grow to: the parent's height less the button row, so 700 with a row of 60
// gives 640. It changes when the failure message or the selection buttons alter the row's height.
int DraggableDetailsSheet::availableHeight() const
{
    const int area = parentWidget() != nullptr ? parentWidget()->height() : height();
    return std::max(0, area - m_buttonRow->sizeHint().height());
}

int DraggableDetailsSheet::reducedHeight() const
{
    // The reduced height is a share of the window (190 of its height), taken
    // of the area the sheet can grow in: a short window keeps room for the plan.
    const int window = QvResponsive::hostWindowSize(this).height();
    const int available = availableHeight();
    // With a share of 190, a window 800 high and 640 available, this gives 640 * 190 / 800 = 152.
    // The product comes first because an integer division before it would drop the fraction.
    // Without a known window height the share is used as plain pixels, limited to what is
    // available.
    return window > 0 ? std::min(available, available * kReducedHeight / window)
                      : std::min(kReducedHeight, available);
}

// The height the reduced sheet covers in its parent, button row included.
int DraggableDetailsSheet::reducedExtent() const
{
    return reducedHeight() + m_buttonRow->sizeHint().height();
}

int DraggableDetailsSheet::panelHeight() const
{
    const int available = availableHeight();
    const int reduced = reducedHeight();
    // The wish in m_height is limited on reading, not on storing, so a value of 900 shows as 640
    // now and can show larger once there is more room. Until a height has been set, the sheet is
    // reduced. std::clamp needs its lower bound not above the upper one, which reducedHeight
    // ensures by its own limit.
    return m_height ? std::clamp(*m_height, reduced, available) : reduced;
}

void DraggableDetailsSheet::setPanelHeight(int height)
{
    m_height = height;
    place();
}

// Has to run after anything that changes the panel's or the button row's height. In a parent of
// 1200 by 700, a sheet 400 wide with a panel of 152 and a row of 60 is 212 high and lands at (800,
// 488).
void DraggableDetailsSheet::place()
{
    QWidget *area = parentWidget();
    if (area == nullptr) {
        return;
    }
    // The width follows the window, but the parent may be narrower than the window.
    const int width = std::min(area->width(), widthIn(QvResponsive::hostWindowSize(this)));
    const int panel = panelHeight();
    m_panel->setFixedHeight(panel);
    const int total = panel + m_buttonRow->sizeHint().height();
    setGeometry(area->width() - width, area->height() - total, width, total);
    // Keeps the sheet above siblings that were added or raised since.
    raise();
}

bool DraggableDetailsSheet::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void DraggableDetailsSheet::animateTo(bool expanded)
{
    // A move still running is stopped first, so the new one starts from the height now on screen
    // and not from the old target.
    m_animation->stop();
    m_animation->setStartValue(panelHeight());
    m_animation->setEndValue(expanded ? availableHeight() : reducedHeight());
    m_animation->start();
    // Reported at the start of the move, so the content can change while the height is still on
    // its way.
    m_sources.sheet->expansionStateChanged(expanded);
}

// `dy` counts from the start of the drag, not from the last call, and is negative upwards: a start
// at 152 and a `dy` of -100 give 252. A start height of 0 means that no drag is under way, so the
// first call records it.
void DraggableDetailsSheet::dragBy(int dy)
{
    if (m_dragStartHeight == 0) {
        // Otherwise the running animation would go on setting heights against the pointer.
        m_animation->stop();
        m_dragStartHeight = panelHeight();
    }
    setPanelHeight(m_dragStartHeight - dy);
}

void DraggableDetailsSheet::dragEnded()
{
    m_dragStartHeight = 0;
    // The panel stays where it was let go; only the state is decided here. The measure is half the
    // window, not half the available height: in a window 800 high, 401 counts as expanded and 400
    // does not.
    m_sources.sheet->expansionStateChanged(panelHeight()
                                           > QvResponsive::hostWindowSize(this).height() / 2);
}

void DraggableDetailsSheet::showApplyFailure(const QString &text)
{
    m_failure->setText(text);
    m_failure->setVisible(true);
    // The message makes the button row higher, so the panel's limit and the sheet's position are
    // worked out again.
    place();
}

void DraggableDetailsSheet::hideApplyFailure()
{
    if (m_failure->isVisible()) {
        m_failure->setVisible(false);
        place();
    }
}

void DraggableDetailsSheet::render()
{
    const FloorPlanDetailsSheetState &state = m_sources.sheet->state();
    m_trigger->setVisible(!state.selectionActive);
    m_selectionButtons->setVisible(state.selectionActive);
    m_apply->setEnabled(state.hasChanges());
    // A failure belongs to the selection being applied, so it goes when selecting ends.
    if (!state.selectionActive) {
        hideApplyFailure();
    }
    // The other group screens reload when the group's lights changed.
    const int assigned = state.group.numberOfAssignedLights();
    // A negative count means that no state has been seen yet: the first one only sets the mark.
    // Going from 5 lights to 7 later reports the group, once, because the new count is stored
    // right after.
    if (m_assignedLights >= 0 && assigned != m_assignedLights && m_sources.moving) {
        m_sources.moving->floorPlanUpdatedGroup(state.group);
    }
    m_assignedLights = assigned;
    // An equal state leaves the widgets as they are; a rebuild would replace the handle and the
    // check boxes under the pointer.
    if (m_shown != state) {
        m_shown = state;
        renderContent(state);
    }
    // Switching between the trigger and the selection buttons can change the row's height.
    place();
}

void DraggableDetailsSheet::renderContent(const FloorPlanDetailsSheetState &state)
{
    // Read before the content is replaced and put back afterwards, so that ticking a box far down
    // does not throw the list back to the top.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // A reduced sheet shows the short content whether or not devices are being selected; only its
    // title tells the two apart.
    QWidget *content = !state.isExpanded       ? reducedContent(state)
                       : state.selectionActive ? selectionContent(state)
                                               : overviewContent(state);
    setSlot(m_scroll->widget(), content);
    m_scroll->verticalScrollBar()->setValue(scrolled);
    // Sensors are identified only while their tiles can be seen, which is in this one combination.
    if (state.isExpanded && state.selectionActive) {
        identifyShownSensors(state);
    }
}

// `expanded` is the state the content was built for, so a tap moves to the opposite one. The value
// stays right because each new state that is shown brings a new handle.
QWidget *DraggableDetailsSheet::handle(bool expanded)
{
    QPointer<DraggableDetailsSheet> self(this);
    auto *grip = new QvSheetDragHandle(QvSheetDragHandle::Actions{
        .onTap =
            [self, expanded] {
                if (self) {
                    self->animateTo(!expanded);
                }
            },
        .onDrag =
            [self](int dy) {
                if (self) {
                    self->dragBy(dy);
                }
            },
        .onRelease =
            [self] {
                if (self) {
                    self->dragEnded();
                }
            },
    });
    grip->setObjectName(QStringLiteral("FloorPlanDetailsSheetHandle"));
    return grip;
}

// The first group holds the present counts, the second the changes not yet applied: lights to add
// and remove, then sensors to add and remove. Switches have a count but no pending changes.
QWidget *DraggableDetailsSheet::devicesRow(const FloorPlanDetailsSheetState &state) const
{
    return new PhysicalDevicesRow(
        {int(state.lightsCount()), int(state.sensorsCount()), int(state.switchesCount())},
        {int(state.physicalLightsToAdd()), int(state.physicalLightsToRemove()),
         int(state.physicalSensorsToAdd()), int(state.physicalSensorsToRemove())});
}

QWidget *DraggableDetailsSheet::reducedContent(const FloorPlanDetailsSheetState &state)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ReducedContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(handle(false));
    auto *title =
        new QvLabel(state.selectionActive ? m_texts.simple_text_constant_device_selection()
                                          : m_texts.simple_text_constant_group_details(),
                    qvTheme().texts.settingsSectionTitle);
    title->setObjectName(QStringLiteral("FloorPlanDetailsSheetTitle"));
    column->addWidget(withMargins(title, QMargins(scaled(12), 0, 0, 0)));
    column->addSpacing(scaled(12));
    column->addWidget(devicesRow(state));
    // Takes up the spare height, so the rows stay at the top while the panel is dragged higher.
    column->addStretch();
    return content;
}

QWidget *DraggableDetailsSheet::overviewContent(const FloorPlanDetailsSheetState &state)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ExpandedContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(handle(true));
    column->addWidget(
        withMargins(new QvSideSheetHeader(m_texts.simple_text_constant_group_details()),
                    QMargins(scaled(12), 0, scaled(16), 0)));
    column->addSpacing(scaled(4));
    column->addWidget(devicesRow(state));
    column->addSpacing(scaled(12));
    // Calling an empty std::function throws, so an action that was not supplied becomes an entry
    // that does nothing. The action is copied, so the entry does not depend on the sheet.
    const auto run = [](const std::function<void()> &action) {
        return [action] {
            if (action) {
                action();
            }
        };
    };
    auto *menu = QvContextMenu::withMenuList({QvContextMenuList{
        .title = m_texts.simple_text_constant_settings(),
        .entries =
            {
                {.key = QStringLiteral("RenameGroupButton"),
                 .label = m_texts.simple_text_constant_rename(),
                 .icon = AppIcons::pencilWrite,
                 .onTap = run(m_sources.rename)},
                {.key = QStringLiteral("GroupColorEntry"),
                 .label = m_texts.simple_text_constant_choose_color(),
                 .onTap = run(m_sources.chooseColor),
                 .dotColor = application::QvGroupColors::paletteColor(state.group.color(),
                                                                      state.group.id())},
                {.key = QStringLiteral("DeleteGroupButton"),
                 .label = m_texts.simple_text_constant_delete(),
                 .icon = AppIcons::deleteBin,
                 .onTap = run(m_sources.remove),
                 .destructive = true},
            },
    }});
    menu->setFixedHeight(300);
    const int margin = scaled(32);
    column->addWidget(withMargins(menu, QMargins(margin, margin, margin, margin)));
    column->addStretch();
    return content;
}

// Lights appear only as a count here; sensors are listed one by one, because their functions are
// ticked separately.
QWidget *DraggableDetailsSheet::selectionContent(const FloorPlanDetailsSheetState &state)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ExpandedContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(handle(true));
    column->addWidget(
        withMargins(new QvSideSheetHeader(m_texts.simple_text_constant_device_selection()),
                    QMargins(scaled(12), 0, scaled(16), 0)));
    auto *devices = new QWidget;
    auto *list = new QVBoxLayout(devices);
    const int margin = scaled(16);
    list->setContentsMargins(margin, margin, margin, margin);
    list->setSpacing(0);
    auto *lights =
        new DeviceTile(DeviceTileInfo::light, int(state.allLights().size()), false, false, m_texts);
    lights->setFixedHeight(70);
    list->addWidget(lights);
    list->addSpacing(scaled(16));
    const FloorPlanDetailsSheetState::Devices sensors = state.allSensors();
    // Without sensors there is nothing to unfold, so a plain tile with a count of 0 stands in for
    // the expandable one.
    if (sensors.isEmpty()) {
        list->addWidget(new DeviceTile(DeviceTileInfo::basicSensor, 0, false, false, m_texts));
    } else {
        auto *entries = new QWidget;
        auto *entryColumn = new QVBoxLayout(entries);
        entryColumn->setContentsMargins(0, scaled(8), 0, 0);
        entryColumn->setSpacing(scaled(16));
        for (const domain::AnyPhysicalDevice &sensor : sensors) {
            entryColumn->addWidget(sensorEntry(state, sensor));
        }
        QPointer<DraggableDetailsSheet> self(this);
        list->addWidget(new ExpandableDeviceTile(
            DeviceTileInfo::basicSensor, int(sensors.size()), m_sensorsOpen, entries,
            [self](bool open) {
                if (self) {
                    // Kept in the sheet because ticking a function can bring a new state and with
                    // it new content; the new tile is then built open or closed as the old one
                    // was.
                    self->m_sensorsOpen = open;
                }
            },
            m_texts));
    }
    column->addWidget(devices);
    column->addStretch();
    return content;
}

// One sensor with a check box for each of its logical devices. The callbacks copy the sensor or
// the function, so they do not rely on the state they were built from.
QWidget *DraggableDetailsSheet::sensorEntry(const FloorPlanDetailsSheetState &state,
                                            const domain::AnyPhysicalDevice &sensor)
{
    auto *entry = new QWidget;
    entry->setObjectName(QStringLiteral("FloorPlanSheetSensor"));
    auto *column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new QvLabel(sensor->productDescription(), qvTheme().texts.sectionHeader));
    column->addSpacing(scaled(12));
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    auto sheet = m_sources.sheet;
    auto *tile =
        new QvDeviceTile(sensor,
                         QvDeviceTile::Options{
                             .isSelected = state.identifyingSensors.contains(sensor),
                             .onTapped = [sheet, sensor] { sheet->identifySensor(sensor); },
                         },
                         m_texts);
    tile->setObjectName(QStringLiteral("FloorPlanSheetSensorTile"));
    row->addWidget(tile, 0, Qt::AlignTop);
    row->addSpacing(scaled(32));
    auto *functions = new QVBoxLayout;
    functions->setSpacing(0);
    for (const domain::AnyLogicalDevice &function :
         state.getLogicalDevicesOfPhysicalDevice(*sensor)) {
        auto *check = new QHBoxLayout;
        check->setSpacing(0);
        auto *box =
            new QvCheckBox(state.isLogicalDeviceSelected(function), [sheet, function](bool ticked) {
                sheet->checkBoxTapped(function, ticked);
            });
        box->setObjectName(QStringLiteral("FloorPlanSheetSensorFunction"));
        check->addWidget(box);
        check->addSpacing(scaled(12));
        const auto &features = function->supportedFeatures().features();
        // Only the first feature decides: motion sensing gives the presence label, and anything
        // else, an empty list included, gives the constant-light label. The test for empty must
        // come first, since there is then no first element to read.
        const bool presence =
            !features.isEmpty() && features.first() == domain::DeviceFeature::motionSensing;
        check->addWidget(new QvLabel(presence ? m_texts.simple_text_constant_presence_detection()
                                              : m_texts.simple_text_constant_constant_light(),
                                     qvTheme().texts.checkBoxLabel));
        check->addStretch();
        functions->addLayout(check);
        functions->addSpacing(scaled(12));
    }
    row->addLayout(functions, 1);
    column->addLayout(row);
    return entry;
}

// Sends the sensors that should identify themselves together with those that should stop. With
// sensors A, B and C, of which B is identifying, it asks for {B} to start and {A, C} to stop.
void DraggableDetailsSheet::identifyShownSensors(const FloorPlanDetailsSheetState &state)
{
    if (!m_sources.identify) {
        return;
    }
    FloorPlanDetailsSheetState::Devices stop;
    for (const domain::AnyPhysicalDevice &sensor : state.allSensors()) {
        if (!state.identifyingSensors.contains(sensor)) {
            stop.insert(sensor);
        }
    }
    auto asked = std::make_pair(state.identifyingSensors, stop);
    // Content is rebuilt for other changes as well, such as a ticked function; the same request is
    // not sent again for those.
    if (m_identified == asked) {
        return;
    }
    // Remembered before the request goes out, and whatever its outcome, so the same pair is asked
    // again only after a different one.
    m_identified = asked;
    // The request is not waited for; the sheet goes on while it runs.
    core::detach(m_sources.identify->identifyPhysicalDevices(asked.first, asked.second),
                 QStringLiteral("Identify the group's sensors"));
}

} // namespace orbilume::presentation
