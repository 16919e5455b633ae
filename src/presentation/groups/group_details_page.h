#pragma once

#include "application/devices/get_lights_state.h"
#include "application/groups/group_state.h"
#include "core/clock.h"
#include "core/ordered_set.h"
#include "core/subscription.h"
#include "domain/devices/logical_device.h"
#include "domain/groups/group.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_grid_items.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GetGroupsCubit;
class GetLightsCubit;
class GroupLightsManagementCubit;
class GroupManagementCubit;
class IdentifyDevicesCubit;
class SelectedLightsCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class PageContainerSources;
class QvConnectionErrorDialogs;

/// What the group details page reads and drives.
struct GroupDetailsSources
{
    /// None: the lights in no group.
    std::optional<domain::Group> group;
    std::shared_ptr<application::GetGroupsCubit> groups;
    /// The group's lights, or the unassigned lights.
    std::shared_ptr<application::GetLightsCubit> lights;
    std::function<QCoro::Task<>()> loadLights;
    std::shared_ptr<application::SelectedLightsCubit> selection;
    /// Makes the selected lights blink.
    std::shared_ptr<application::IdentifyDevicesCubit> identify;
    std::shared_ptr<application::GroupLightsManagementCubit> moving;
    std::shared_ptr<application::GroupManagementCubit> management;
    std::shared_ptr<PageContainerSources> page;
    QvConnectionErrorDialogs *errorDialogs = nullptr;
    /// Filters the shown lights, with its button in the app bar; none: every
    /// light is shown.
    StructureFilterSources filter = {};
    /// Times the feedback of the tapped target group.
    core::Clock *clock = nullptr;
};

/// A group's lights by kind, to be selected (one by one, per kind, or by
/// autoplay; the selected ones blink) and moved into another group by
/// tapping it; the menu renames or deletes the group. The page leaves when its group leaves the
/// list, and the unassigned-lights page when no unassigned light is left.
class GroupDetailsPage : public QWidget
{
    Q_OBJECT

public:
    GroupDetailsPage(GroupDetailsSources sources, const l10n::AppLocalizations &texts,
                     QWidget *parent = nullptr);
    ~GroupDetailsPage() override;

private:
    /// The border flash of the last tapped target group: success while the
    /// lights are loaded, failure when their reload failed.
    struct TargetFeedback
    {
        bool failed = false;
        /// The clock's monotonic reading when the flash began.
        core::Milliseconds started{0};

        bool operator==(const TargetFeedback &) const = default;
    };

    /// What a target tile shows.
    struct ShownTarget
    {
        application::GroupState entry;
        bool enabled = false;
        std::optional<TargetFeedback> feedback;

        bool operator==(const ShownTarget &) const = default;
    };

    /// What a light tile shows.
    struct ShownLight
    {
        domain::Light light;
        DeviceTileType type;
        bool selected = false;
        /// The placeholder of the loading list: dimmed and inert.
        bool loading = false;

        bool operator==(const ShownLight &) const = default;
    };
    /// The lights of one kind: caption, count, select-all and the tiles as a
    /// lazy wrap.
    struct LightSection
    {
        QWidget *widget = nullptr;
        class QvLabel *caption = nullptr;
        class QvLabel *count = nullptr;
        class QvSelectAllButton *selectAll = nullptr;
        class QvWrap *tiles = nullptr;
        core::OrderedSet<domain::Light> lights;
    };

    /// The lights by kind. While they stay shown, a new state or selection
    /// rebuilds only the tiles that changed, not every light on each tap.
    void renderLights();
    /// Shows the tunable-white, dimmable and on/off lights; while loading,
    /// under the loading caption and inert.
    void showLightSections(const std::array<const core::OrderedSet<domain::Light> *, 3> &sets,
                           bool loading);
    void buildLightSections();
    QWidget *lightTile(const ShownLight &shown, int index);
    void toggleKind(std::size_t kind);
    /// The other groups as a lazy list, built anew only when it first shows
    /// (after the empty or failed state); then only tiles whose group or
    /// state changed are rebuilt, not the whole list on each light tap.
    void renderTargets();
    QWidget *targetTile(const ShownTarget &shown, int index);
    /// The lights are handed to the selection; a page of unassigned lights
    /// with none left leaves.
    void followLights(const application::GetLightsState &state);
    /// Makes the selection blink and stops the lights it no longer holds.
    void followSelection();
    void followGroupList();
    /// Starts the flash of the tapped group that the lights state calls
    /// for, unless that one runs already.
    void followFeedback();
    /// The lights are being read or the group list is not at hand: taps on
    /// target groups are ignored.
    bool isBusy() const;
    void moveSelectionTo(const domain::Group &target);
    void openMenu();
    void leave();

    GroupDetailsSources m_sources;
    const l10n::AppLocalizations &m_texts;
    class QvAppBarTitle *m_title;
    /// The lights the page last asked to blink.
    core::OrderedSet<domain::Light> m_identified;
    QWidget *m_lightsSlot;
    /// The shown light sections, or null while something else is shown.
    QPointer<QWidget> m_lightsContent;
    std::array<LightSection, 3> m_lightSections;
    std::vector<QvGridItems<ShownLight>> m_lightItems;
    /// The sections show the loading placeholder.
    bool m_lightsLoading = false;
    QWidget *m_targetsSlot;
    QPointer<QvGridView> m_targetsGrid;
    QvGridItems<ShownTarget> m_targetItems;
    class QvAutoplayButtons *m_autoplay;
    /// The id of the target group tapped last, until its flash ends.
    std::optional<QString> m_target;
    std::optional<TargetFeedback> m_feedback;
    core::Timer m_feedbackEnd;
    core::Subscription m_lightStates;
    core::Subscription m_selectionStates;
    core::Subscription m_groupStates;
    core::Subscription m_managementStates;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
