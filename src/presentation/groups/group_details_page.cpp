/*
 * Builds a page for one group's lights, or for the lights in no group, with the other groups below
 * as targets to move them to. State lives in the cubits: a tap changes the selection or starts a
 * move, the streams report back, and the follow methods redraw from the current state. Selected
 * lights blink, and m_identified remembers which ones so that they can be stopped later. Light
 * sections and the target grid are kept between redraws and rebuilt only after something else has
 * taken their slot. Work that awaits is detached, so page callbacks guard against a page already
 * gone.
 */
#include "group_details_page.h"

#include "group_dialogs.h"

#include "application/device_management/identify_devices_cubit.h"
#include "application/devices/get_lights_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_lights_management_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/selection/selected_lights_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_autoplay_buttons.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_check_box.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_select_all_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/qv_wrap.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QFrame>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orbilume::presentation {

using application::GetGroupsStatus;
using application::GetLightsLoaded;
using domain::Group;
using domain::Light;
using Lights = core::OrderedSet<Light>;

namespace {

/// Makes `start` blink and stops `stop`.
QCoro::Task<> identify(std::shared_ptr<application::IdentifyDevicesCubit> identify, Lights start,
                       Lights stop)
{
    // The parameters are taken by value because callers detach this coroutine: it can still be
    // suspended after the page and its light sets are destroyed, and references would then dangle.
    core::OrderedSet<domain::AnyLogicalDevice> starting;
    for (const Light &light : start) {
        starting.insert(domain::AnyLogicalDevice(light));
    }
    core::OrderedSet<domain::AnyLogicalDevice> stopping;
    for (const Light &light : stop) {
        stopping.insert(domain::AnyLogicalDevice(light));
    }
    // Both sets go into a single call, so one selection change is one request, with either set
    // allowed to be empty.
    auto identifying = identify->identifyLogicalDevices(std::move(starting), std::move(stopping));
    co_await identifying;
}

/// How long a tapped target group's border flashes, and the step of its
/// colour.
constexpr core::Milliseconds kFlashDuration{1000};
// At one step every 40 ms, a full flash of 1000 ms takes about 25 steps.
constexpr core::Milliseconds kFlashFrame{40};

/// A running border flash: its colours, from `started` on `clock`.
struct Flash
{
    // `started` is the moment the result was noticed, not the moment the tile was built. A tile
    // created 400 ms into a flash therefore begins at 0.4 of the way instead of starting over.
    QvColorTween colors;
    core::Milliseconds started;
    core::Clock *clock;
};

// Mixes each channel, alpha included, on a straight line: t = 0 gives the first colour and t = 1
// the last. A red running from 0.2 to 0.6 is 0.4 at t = 0.5. The caller keeps t within 0 to 1, so
// the result stays between the two colours.
QColor between(const QvColorTween &colors, double t)
{
    const auto mix = [t](float from, float to) { return from + (to - from) * float(t); };
    return QColor::fromRgbF(mix(colors.begin.redF(), colors.end.redF()),
                            mix(colors.begin.greenF(), colors.end.greenF()),
                            mix(colors.begin.blueF(), colors.end.blueF()),
                            mix(colors.begin.alphaF(), colors.end.alphaF()));
}

/// A group lights can be moved to; a click moves them while it is enabled.
/// With a flash, its border runs from the flash's first colour to its last.
class TargetTile : public QWidget
{
public:
    // A group that is being updated refuses clicks even when `enabled` is true. The resting border
    // below depends on `enabled` alone, so such a tile keeps the border of a possible target while
    // it is updating.
    TargetTile(const application::GroupState &entry, bool enabled, std::optional<Flash> flash,
               std::function<void()> onTap)
        : m_enabled(enabled && !entry.isUpdating)
        , m_onTap(std::move(onTap))
        , m_flash(std::move(flash))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        const QColor resting =
            enabled ? qvTheme().colors.selectedBorder
                    : QvAnimationColors::assignSucceedAnimationColors(qvTheme().colorScheme).end;
        m_tile = new QvAssignTile(entry.name.text(), AssignTileType::group,
                                  entry.group ? entry.group->numberOfAssignedLights() : 0, resting,
                                  entry.isUpdating);
        layout->addWidget(m_tile);
        // Qt delivers no mouse events to a disabled widget, so this also blocks the click for a
        // tile that cannot take lights.
        setEnabled(m_enabled);
        // Paints the first flash colour at once, so the resting border is not seen before the
        // first timer step.
        if (m_flash) {
            paintFlash();
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release also arrives here when the pointer has left the tile since the press, so the
        // position is checked: dragging off the tile before letting go cancels the move.
        if (m_enabled && rect().contains(event->position().toPoint()) && m_onTap) {
            m_onTap();
        }
    }

private:
    // Derives the colour from the time passed, not from a count of steps, so late timers do not
    // stretch the flash. At 250 ms t is 0.25; at 1030 ms it is clamped to 1.0, which paints the
    // last colour and arms no further timer. Call it only with m_flash set.
    void paintFlash()
    {
        const core::Milliseconds elapsed = m_flash->clock->monotonic() - m_flash->started;
        const double t =
            std::clamp(double(elapsed.count()) / double(kFlashDuration.count()), 0.0, 1.0);
        m_tile->setBorderColor(between(m_flash->colors, t));
        if (t < 1.0) {
            m_frame = m_flash->clock->startTimer(kFlashFrame, [this] { paintFlash(); });
        }
    }

    bool m_enabled;
    std::function<void()> m_onTap;
    std::optional<Flash> m_flash;
    QvAssignTile *m_tile;
    core::Timer m_frame;
};

} // namespace

// Builds the widgets, subscribes to the cubits, draws their current state and only then starts
// loading. Subscribing before the load means that no state change it causes is missed.
GroupDetailsPage::GroupDetailsPage(GroupDetailsSources sources, const l10n::AppLocalizations &texts,
                                   QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_lightsSlot(makeSlot())
    , m_targetsSlot(makeSlot())
    , m_targetItems(
          [this](const ShownTarget &shown, int index) { return targetTile(shown, index); })
{
    setObjectName(QStringLiteral("GroupDetailsRoutePage"));
    // Callbacks handed to buttons and menus hold this guarded pointer, which becomes null when the
    // page is destroyed, and check it before each use.
    QPointer<GroupDetailsPage> self(this);
    std::vector<QWidget *> actions;
    // The settings menu only offers rename and delete, so the page for unassigned lights, which
    // has no group, goes without it.
    if (m_sources.group) {
        auto *menu = new QvAppBarActionButton(m_texts.simple_text_constant_settings(),
                                              AppIcons::cog, [self] {
                                                  if (self) {
                                                      self->openMenu();
                                                  }
                                              });
        actions.push_back(menu);
    }
    if (m_sources.filter.filter) {
        actions.push_back(new QvFilterButton(m_sources.filter, false, false, false));
    }
    m_title = new QvAppBarTitle(m_sources.group ? m_sources.group->name().text()
                                                : m_texts.simple_text_constant_unassigned_lights());
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack =
            [self] {
                if (self) {
                    self->leave();
                }
            },
        .titleWidget = m_title,
        .actions = actions,
    });

    auto *lights = new QWidget;
    auto *lightsColumn = new QVBoxLayout(lights);
    lightsColumn->setContentsMargins(0, 0, 0, 0);
    lightsColumn->addWidget(m_lightsSlot);
    lightsColumn->addStretch();
    // Starting, stepping and pausing act on the selection alone. The page learns of the result
    // through followSelection, which moves the blinking along and redraws. Pausing clears the
    // selection, which is why moveSelectionTo leaves the selection alone while autoplay runs.
    m_autoplay =
        new QvAutoplayButtons(false, QvAutoplayButtons::Actions{
                                         .onStart =
                                             [self] {
                                                 if (self) {
                                                     self->m_sources.selection->setAutoplay(true);
                                                 }
                                             },
                                         .onPrevious =
                                             [self] {
                                                 if (self) {
                                                     self->m_sources.selection->autoplayUpdateIndex(
                                                         application::AutoplayUpdateIndex::prev);
                                                 }
                                             },
                                         .onPause =
                                             [self] {
                                                 if (self) {
                                                     self->m_sources.selection->clearSelection();
                                                 }
                                             },
                                         .onNext =
                                             [self] {
                                                 if (self) {
                                                     self->m_sources.selection->autoplayUpdateIndex(
                                                         application::AutoplayUpdateIndex::next);
                                                 }
                                             },
                                     });
    m_autoplay->setObjectName(QStringLiteral("GroupDetailsAutoplayButtons"));
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // The lights and the targets scroll separately. The equal stretch of 1 gives each half the
    // same share of the height, however many tiles either one holds.
    column->addWidget(new QvScrollArea(lights), 1);
    column->addWidget(divider);
    column->addWidget(new QvScrollArea(m_targetsSlot), 1);
    // Over both halves, in the corner of the whole body.
    m_autoplay->floatOver(body);

    auto *container = new QvPageContainer(QvPageContainerOptions{.appBar = appBar, .body = body},
                                          m_sources.page, *m_sources.errorDialogs, m_texts);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    m_lightStates = follow(this, m_sources.lights->stream(), &GroupDetailsPage::followLights);
    m_selectionStates =
        follow(this, m_sources.selection->stream(), &GroupDetailsPage::followSelection);
    // The filter is optional. Without one there is no filter button and no subscription, and
    // renderLights shows the full sets.
    if (m_sources.filter.filter) {
        m_filterStates =
            follow(this, m_sources.filter.filter->stream(), &GroupDetailsPage::renderLights);
    }
    m_groupStates = follow(this, m_sources.groups->stream(), &GroupDetailsPage::followGroupList);
    // Draws what the cubits already hold, so the page shows the placeholder or known lights
    // without waiting for the first stream event.
    renderLights();
    renderTargets();
    core::detach(m_sources.loadLights(), QStringLiteral("Group lights"));
    // The group list is shared with the rest of the application, so it is requested only if nobody
    // has asked for it yet. The lights are loaded on each opening.
    if (m_sources.groups->state().status == GetGroupsStatus::initial) {
        core::detach(m_sources.groups->getAllGroups(), QStringLiteral("Group list"));
    }
}

GroupDetailsPage::~GroupDetailsPage()
{
    // Stops the lights that still blink when the page goes. The detached task owns copies of the
    // cubit pointer and the set, so it may finish after the page. followGroupList empties the set
    // first when it has already stopped everything.
    if (!m_identified.isEmpty()) {
        core::detach(identify(m_sources.identify, {}, m_identified),
                     QStringLiteral("Group lights: identify off"));
    }
}

// Brings the selection up to date with newly loaded lights before anything is drawn, since both
// the light tiles and the target tiles read from it. Loading and failure states leave the
// selection untouched and only redraw.
void GroupDetailsPage::followLights(const application::GetLightsState &state)
{
    if (const auto *loaded = std::get_if<GetLightsLoaded>(&state)) {
        m_sources.selection->updateLights(loaded->tunableWhiteLights, loaded->dimmableLights,
                                          loaded->onOffLights, loaded->emergencyLights);
        m_sources.selection->lightAssignedSuccessful();
        // Once the last unassigned light has been moved, this page has nothing left to show and
        // closes. A real group without lights stays open and gets a message from renderLights
        // instead.
        if (!m_sources.group && loaded->allLightsCount() == 0) {
            leave();
            return;
        }
    }
    renderLights();
    renderTargets();
}

// Makes the blinking lights match the selection. With A and B blinking and B and C now selected, A
// is stopped and the whole selection, B and C, is sent as the set to start. m_identified then
// holds B and C for the next comparison.
void GroupDetailsPage::followSelection()
{
    const Lights selected = m_sources.selection->selection();
    Lights deselected;
    for (const Light &light : m_identified) {
        if (!selected.contains(light)) {
            deselected.insert(light);
        }
    }
    m_identified = selected;
    core::detach(identify(m_sources.identify, selected, deselected),
                 QStringLiteral("Group lights: identify"));
    renderLights();
    renderTargets();
}

// Picks one of four views: a placeholder until lights are loaded, a message for a group without
// lights, a message when the filter leaves none, or the light sections. It reads the state afresh
// on each call, so any of the followers can call it in any order.
void GroupDetailsPage::renderLights()
{
    const auto *loaded = std::get_if<GetLightsLoaded>(&m_sources.lights->state());
    const bool isPhone = QvResponsive::isPhone(this);
    // Shows `widget` in place of the light sections.
    const auto showAlone = [this](QWidget *widget) {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, int(12 * Insets::scale()), 0, 0);
        column->addWidget(widget);
        // The sections are about to lose their slot. Clearing the pointer makes the next
        // showLightSections build them again rather than fill widgets that have been replaced.
        m_lightsContent = nullptr;
        setSlot(m_lightsSlot, content);
    };
    if (loaded == nullptr) {
        // One dimmed placeholder under the loading caption.
        m_autoplay->setVisible(false);
        const Lights none;
        const Lights placeholder{Light::createForLoading(m_texts.simple_text_constant_loading())};
        showLightSections({&placeholder, &none, &none}, true);
        return;
    }
    // Counts the lights before filtering. A group with 5 lights that are all filtered out is not
    // empty, so it gets the filter message further down and not this one with its way back.
    if (m_sources.group && loaded->allLightsCount() == 0) {
        auto *back = new QvOutlineButton(m_texts.group_details_page_no_devices_button(),
                                         [self = QPointer<GroupDetailsPage>(this)] {
                                             if (self) {
                                                 self->leave();
                                             }
                                         });
        back->setObjectName(QStringLiteral("NoLightsMessageBoxButton"));
        auto *tile = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.group_details_page_no_devices_title(),
            .text = m_texts.group_details_page_no_devices_text(),
            .icon = AppIcons::groups,
            .action = back,
        });
        tile->setObjectName(QStringLiteral("NoLightsMessageBox"));
        m_autoplay->setVisible(false);
        showAlone(tile);
        return;
    }
    const GetLightsLoaded shown =
        m_sources.filter.filter ? m_sources.filter.filter->filterLightsState(*loaded) : *loaded;
    // Emergency lights count as shown lights, though they have no section.
    const bool any = shown.allLightsCount() > 0;
    // Autoplay needs at least one shown light and is not offered on a phone. The active look is
    // set from the selection on each redraw, so the buttons follow autoplay however it was started
    // or ended.
    m_autoplay->setVisible(any && !isPhone);
    m_autoplay->setActive(m_sources.selection->autoplay());
    if (!any) {
        showAlone(new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.structure_filter_no_lights_available_title(),
            .text = m_texts.structure_filter_no_lights_available_text(),
        }));
        return;
    }
    // The order of the three sets is fixed: showLightSections matches them by index with its
    // titles and tile types.
    showLightSections({&shown.tunableWhiteLights, &shown.dimmableLights, &shown.onOffLights},
                      false);
}

// Updates the three sections in place, building them first if another view took the slot. The
// pointers are needed only during the call, because each section keeps its own copy of its lights
// for toggleKind.
void GroupDetailsPage::showLightSections(const std::array<const Lights *, 3> &sets, bool loading)
{
    if (!m_lightsContent) {
        buildLightSections();
    }
    // Remembered for toggleKind, which must not select the placeholder light. For the same reason
    // the count shows 0 while loading, although one placeholder tile is visible.
    m_lightsLoading = loading;
    const std::array titles{m_texts.group_details_page_wwcw_light(),
                            m_texts.group_details_page_dimmable_light(),
                            m_texts.group_details_page_onoff_light()};
    constexpr std::array types{DeviceTileType::activelight, DeviceTileType::dimmablelight,
                               DeviceTileType::onofflight};
    const auto &selection = *m_sources.selection;
    for (std::size_t kind = 0; kind < sets.size(); ++kind) {
        const Lights &lights = *sets.at(kind);
        LightSection &section = m_lightSections.at(kind);
        section.lights = lights;
        section.widget->setVisible(!lights.isEmpty());
        section.caption->setText(loading ? m_texts.simple_text_constant_loading()
                                         : titles.at(kind));
        section.count->setText(QString::number(loading ? 0 : lights.size()));
        // The box is ticked only when the selection holds the section's whole set: with 2 of 3
        // lights selected it stays clear. It is written only when it differs, so a redraw leaves
        // an unchanged box alone.
        const bool all = !loading && selection.allSelected(lights);
        if (section.selectAll->checkBox()->isChecked() != all) {
            section.selectAll->setValue(all);
        }
        std::vector<ShownLight> tiles;
        tiles.reserve(std::size_t(lights.size()));
        for (const Light &light : lights) {
            tiles.push_back({light, types.at(kind), selection.isSelected(light.id()), loading});
        }
        m_lightItems.at(kind).show(*section.tiles, std::move(tiles));
    }
}

// Creates the empty frame of the three sections. Texts, counts and tiles come from
// showLightSections, which must run afterwards.
void GroupDetailsPage::buildLightSections()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, int(12 * Insets::scale()), 0, 0);
    QPointer<GroupDetailsPage> self(this);
    // The item lists belong to the old tile containers, so they are dropped and one is added per
    // section below. Their index must stay equal to that of m_lightSections.
    m_lightItems.clear();
    for (std::size_t kind = 0; kind < m_lightSections.size(); ++kind) {
        LightSection &section = m_lightSections.at(kind);
        section.widget = new QWidget;
        auto *sectionColumn = new QVBoxLayout(section.widget);
        sectionColumn->setContentsMargins(0, 0, 0, 0);
        section.caption = new QvLabel(QString(), qvTheme().texts.lightTypeCaption);
        sectionColumn->addWidget(section.caption);
        auto *row = new QHBoxLayout;
        section.count = new QvLabel(QString(), qvTheme().texts.lightCount);
        row->addWidget(section.count);
        row->addStretch();
        // Captures the section's index and not its lights, so a click acts on the lights shown at
        // that moment, even after a reload or a filter change.
        const auto toggle = [self, kind] {
            if (self) {
                self->toggleKind(kind);
            }
        };
        // The box and its label run the same toggle. The box's new value is ignored, because
        // toggleKind decides from the selection itself.
        section.selectAll = new QvSelectAllButton(
            m_texts.simple_text_constant_select_all(), false, [toggle](bool) { toggle(); }, toggle,
            QStringLiteral("GroupDetailsSelectAllButton"));
        row->addWidget(section.selectAll);
        sectionColumn->addLayout(row);
        section.tiles = new QvWrap(nullptr, 0, QSize(41, 41), int(4 * Insets::scale()), true);
        sectionColumn->addWidget(section.tiles);
        sectionColumn->addSpacing(int(32 * Insets::scale()));
        column->addWidget(section.widget);
        m_lightItems.emplace_back(
            [this](const ShownLight &shown, int index) { return lightTile(shown, index); });
    }
    m_lightsContent = content;
    setSlot(m_lightsSlot, content);
}

// A tap asks the selection whether the light is selected now instead of trusting the state the
// tile was built with. It changes only the selection; the new look comes back through
// followSelection.
QWidget *GroupDetailsPage::lightTile(const ShownLight &shown, int index)
{
    const auto selection = m_sources.selection;
    const Light light = shown.light;
    auto *tile = new QvLightDeviceTile(shown.type,
                                       {.isSelected = shown.selected,
                                        .loading = shown.loading,
                                        .onTapped =
                                            [selection, light] {
                                                if (selection->isSelected(light.id())) {
                                                    selection->deselect({light});
                                                } else {
                                                    selection->select({light});
                                                }
                                            }},
                                       m_texts);
    tile->setObjectName(QStringLiteral("luminaire_num_%1").arg(index));
    return tile;
}

void GroupDetailsPage::toggleKind(std::size_t kind)
{
    if (m_lightsLoading) {
        return;
    }
    // A copy is needed: changing the selection can lead through followSelection to
    // showLightSections, which overwrites the section's own set. With 2 of 3 lights selected the
    // click selects all 3, and the next one deselects them. Lights hidden by the filter are not in
    // the set and keep their state.
    const Lights lights = m_lightSections.at(kind).lights;
    if (m_sources.selection->allSelected(lights)) {
        m_sources.selection->deselect(lights);
    } else {
        m_sources.selection->select(lights);
    }
}

// Redraws the lower half from the group list, the selection and the running feedback.
// followFeedback comes first, so that a result that has just arrived is already part of the tiles
// built here.
void GroupDetailsPage::renderTargets()
{
    followFeedback();
    const application::GetGroupsState &state = m_sources.groups->state();
    if (state.status == GetGroupsStatus::error) {
        // The old content goes later: its grid must not be filled meanwhile.
        m_targetsGrid = nullptr;
        setSlot(m_targetsSlot, nullptr);
        return;
    }
    std::vector<application::GroupState> others;
    // A list that is not there yet counts as empty. Entries without a group cannot be a target,
    // and the page's own group is left out because its lights are already in it.
    for (const auto &entry : state.groupStates.value_or(std::vector<application::GroupState>{})) {
        if (entry.group && (!m_sources.group || entry.group->id() != m_sources.group->id())) {
            others.push_back(entry);
        }
    }
    const auto newContent = [] {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, int(8 * Insets::scale()), 0, 0);
        return std::pair(content, column);
    };
    if (others.empty()) {
        const auto [content, column] = newContent();
        // Only a list that has arrived can show that there is no other group. Before that the area
        // stays blank, so the offer to create one does not flash up during loading.
        if (state.status == GetGroupsStatus::groupStatesAvailable) {
            auto *create = new QvOutlineButton(
                m_texts.simple_text_constant_create(), [self = QPointer<GroupDetailsPage>(this)] {
                    if (self) {
                        core::detach(showCreateGroupDialog(self.data(), self->m_texts,
                                                           self->m_sources.management),
                                     QStringLiteral("Create group"));
                    }
                });
            create->setObjectName(QStringLiteral("GroupDetailsCreateGroupButton"));
            column->addWidget(new QvInfoTile(QvInfoTileOptions{
                .title = m_texts.simple_text_constant_create_groups(1),
                .text = m_texts.group_details_page_group_section_no_other_group(),
                .action = create,
            }));
        }
        column->addStretch();
        m_targetsGrid = nullptr;
        setSlot(m_targetsSlot, content);
        return;
    }
    // Without a selected light there is nothing to move, so all targets are disabled. Only the
    // tile of the last chosen target receives the feedback and flashes.
    const bool enabled = m_sources.selection->hasSelection();
    std::vector<ShownTarget> shown;
    shown.reserve(others.size());
    for (const application::GroupState &entry : others) {
        const bool isTarget = m_target && entry.group->id() == *m_target;
        shown.push_back(ShownTarget{
            .entry = entry, .enabled = enabled, .feedback = isTarget ? m_feedback : std::nullopt});
    }
    // The grid is built once and then refilled, so a change of selection does not replace the
    // whole lower half. The error and empty views reset the pointer, which brings the next call
    // with groups back here.
    if (!m_targetsGrid) {
        const auto [content, column] = newContent();
        column->addWidget(new QvLabel(m_texts.group_details_page_group_section_header_text(),
                                      qvTheme().texts.sectionHeader));
        m_targetsGrid = new QvGridView(
            QvResponsive::groupBottomTileHeight(QvResponsive::windowSize(this)),
            QvGridViewOptions{.tileWidth = QvGridViewTileWidth::double_, .lazy = true});
        m_targetsGrid->setObjectName(QStringLiteral("GroupDetailsGrid"));
        column->addWidget(m_targetsGrid);
        column->addStretch();
        setSlot(m_targetsSlot, content);
    }
    m_targetItems.show(*m_targetsGrid, std::move(shown));
}

// Turns the feedback into a flash on the page's clock, the same one that stamped its start; times
// from two clocks could not be compared. The tap holds a copy of the entry, so it does not depend
// on the list staying unchanged.
QWidget *GroupDetailsPage::targetTile(const ShownTarget &shown, int index)
{
    QPointer<GroupDetailsPage> self(this);
    const application::GroupState entry = shown.entry;
    std::optional<Flash> flash;
    if (shown.feedback) {
        const QvColorScheme &scheme = qvTheme().colorScheme;
        flash = Flash{.colors = shown.feedback->failed
                                    ? QvAnimationColors::assignFailedAnimationColors(scheme)
                                    : QvAnimationColors::assignSucceedAnimationColors(scheme),
                      .started = shown.feedback->started,
                      .clock = m_sources.clock};
    }
    auto *tile = new TargetTile(entry, shown.enabled, flash, [self, entry] {
        if (self && entry.group) {
            self->moveSelectionTo(*entry.group);
        }
    });
    tile->setObjectName(QStringLiteral("AssignGroupTile_%1").arg(index));
    return tile;
}

// A failed light load does not count as busy, so another move can be tried after it. A group list
// in any state but available does, including one that failed or was never requested.
bool GroupDetailsPage::isBusy() const
{
    return std::holds_alternative<application::GetLightsLoading>(m_sources.lights->state())
           || m_sources.groups->state().status != GetGroupsStatus::groupStatesAvailable;
}

// Starts the flash for the chosen target once the lights are loaded or have failed; while they are
// loading it waits. It runs on every redraw of the targets, so an outcome that is already flashing
// is left alone, or each redraw would restart the 1000 ms.
void GroupDetailsPage::followFeedback()
{
    if (!m_target) {
        return;
    }
    const application::GetLightsState &state = m_sources.lights->state();
    const bool failed = std::holds_alternative<application::GetLightsFailure>(state);
    if (!failed && !std::holds_alternative<GetLightsLoaded>(state)) {
        return;
    }
    if (m_feedback && m_feedback->failed == failed) {
        return;
    }
    m_feedback = TargetFeedback{.failed = failed, .started = m_sources.clock->monotonic()};
    // Forgetting the target as well as the feedback matters: with the target still set, the next
    // redraw would find the lights loaded and start another flash.
    m_feedbackEnd = m_sources.clock->startTimer(kFlashDuration, [this] {
        m_target.reset();
        m_feedback.reset();
        renderTargets();
    });
}

// Order matters here: the target is noted before the move starts, so that later states can be
// matched to its tile, and the selection is copied before it is cleared.
void GroupDetailsPage::moveSelectionTo(const Group &target)
{
    if (isBusy()) {
        return;
    }
    m_target = target.id();
    // Drops an earlier result. Otherwise followFeedback would take a second move with the same
    // outcome for the one already shown and not flash.
    m_feedback.reset();
    const Lights lights = m_sources.selection->selection();
    if (!lights.isEmpty()) {
        core::detach(m_sources.moving->moveLightsToGroup(m_sources.group, target, lights),
                     QStringLiteral("Move lights"));
        core::detach(identify(m_sources.identify, {}, lights), QStringLiteral("Moved lights"));
    }
    // Autoplay keeps its selection, as clearing it is how the pause button ends the run. By hand,
    // each move ends with nothing selected.
    if (!m_sources.selection->autoplay()) {
        m_sources.selection->clearSelection();
    }
    renderTargets();
}

// Keeps the title and the stored group current after a rename, and closes the page when the group
// is gone. Absence counts only in an available list; during loading or after an error the group
// may well still exist.
void GroupDetailsPage::followGroupList()
{
    renderTargets();
    const application::GetGroupsState &state = m_sources.groups->state();
    if (!m_sources.group || state.status != GetGroupsStatus::groupStatesAvailable) {
        return;
    }
    for (const auto &entry : *state.groupStates) {
        if (entry.group && entry.group->id() == m_sources.group->id()) {
            m_sources.group = entry.group;
            m_title->setTitle(entry.group->name().text());
            return;
        }
    }
    // Emptied before leaving, so that the destructor does not send a second request to stop lights
    // that the next call already covers.
    m_identified.clear();
    core::detach(m_sources.identify->stopIdentifyAllActiveDevices(),
                 QStringLiteral("Group gone: identify off"));
    leave();
}

void GroupDetailsPage::openMenu()
{
    if (!m_sources.group) {
        return;
    }
    QPointer<GroupDetailsPage> self(this);
    // The menu entries keep this copy, so they act on the group the menu was opened for, even if
    // the page's own group is replaced while the menu is open.
    const Group group = *m_sources.group;
    std::vector<QvContextMenuList> lists{QvContextMenuList{
        .title = m_texts.simple_text_constant_settings(),
        .entries =
            {
                QvContextMenuEntryInformation{
                    .key = QStringLiteral("RenameGroupButton"),
                    .label = m_texts.simple_text_constant_rename(),
                    .icon = AppIcons::pencilWrite,
                    .onTap =
                        [self, group] {
                            if (!self) {
                                return;
                            }
                            // The menu closes before the dialog opens.
                            if (QvOverlayHost *host = QvOverlayHost::of(self)) {
                                host->pop();
                            }
                            core::detach(showRenameGroupDialog(self.data(), self->m_texts,
                                                               self->m_sources.management, group),
                                         QStringLiteral("Rename group"));
                        },
                },
                QvContextMenuEntryInformation{
                    .key = QStringLiteral("QvDialogConfirm"),
                    .label = m_texts.simple_text_constant_delete(),
                    .icon = AppIcons::deleteBin,
                    .onTap =
                        [self, group] {
                            // The page may be gone by the time the entry is tapped, so the host is
                            // looked up only through a live pointer, and the menu is closed before
                            // the dialog opens.
                            if (QvOverlayHost *host = self ? QvOverlayHost::of(self) : nullptr) {
                                host->pop();
                            }
                            if (self) {
                                // The dialog's answer is dropped, since the page does not need it:
                                // a deleted group disappears from the group list, and
                                // followGroupList then leaves the page.
                                core::detach(showDeleteGroupDialog(self.data(), self->m_texts,
                                                                   self->m_sources.management,
                                                                   {group})
                                                 .then([](const std::optional<bool> &) {}),
                                             QStringLiteral("Delete group"));
                            }
                        },
                    .destructive = true,
                },
            },
    }};
    core::detach(QvContextMenu::right(this, std::move(lists)), QStringLiteral("Group menu"));
}

// Can be asked for more than once, for example by followLights and followGroupList. The check of
// the top route ensures that only this kind of page is popped: a repeated call, or one made while
// another route is on top, does nothing.
void GroupDetailsPage::leave()
{
    if (StackRouter *router = StackRouter::of(this)) {
        if (router->topRoute() != nullptr
            && router->topRoute()->routeName() == QStringLiteral("GroupDetailsRoute")) {
            router->pop();
        }
    }
}

} // namespace orbilume::presentation
