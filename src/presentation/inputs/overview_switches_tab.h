#pragma once

#include "core/ordered_map.h"
#include "core/ordered_set.h"
#include "core/subscription.h"
#include "domain/devices/basic_switch.h"
#include "domain/devices/physical_device.h"
#include "domain/orbilume_system/orbilume.h"
#include "presentation/kit/qv_grid_items.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class EventManagementCubit;
class GetLogicalDevicesCubit;
class GetPhysicalDevicesCubit;
class SelectedGroupsCubit;
class SelectedInputsCubit;
class StructureFilterCubit;
struct GetLogicalDevicesState;
} // namespace orbilume::application

namespace orbilume::presentation {

class FocusDetector;
class QvGridView;
class SwitchTile;

/// What the pushbuttons tab reads and drives; the inputs page provides it.
struct SwitchesTabSources
{
    std::shared_ptr<application::EventManagementCubit> events = {};
    std::shared_ptr<application::SelectedInputsCubit> selectedInputs = {};
    std::shared_ptr<application::SelectedGroupsCubit> selectedGroups = {};
    std::shared_ptr<application::GetPhysicalDevicesCubit> physicalDevices = {};
    std::shared_ptr<application::GetLogicalDevicesCubit> logicalDevices = {};
    /// None: every coupler is shown.
    std::shared_ptr<application::StructureFilterCubit> structureFilter = {};
    std::optional<domain::OrbilumeFeature> gatewayVariant = {};
    /// Opens the input details of a coupler, with the input to preselect.
    std::function<void(domain::AnyPhysicalDevice, std::optional<domain::BasicSwitch>)> openDetails =
        {};
    /// Goes to the devices tab.
    std::function<void()> openDeviceOverview = {};
};

/// The pushbuttons tab of the inputs page ("InputOverviewPageSwitchesSection"):
/// one tile per pushbutton coupler ("InputOverviewSwitchesGrid"), marked
/// while one of its buttons is pressed, and ASSIGN ("SectionWidgetButton"),
/// which waits for a press on a real button and opens its input. Live
/// events flow only while the tab has focus.
class OverviewSwitchesTab : public QWidget
{
    Q_OBJECT

public:
    OverviewSwitchesTab(SwitchesTabSources sources, const l10n::AppLocalizations &texts,
                        QWidget *parent = nullptr);
    ~OverviewSwitchesTab() override;

    /// The ids reported pressed right now.
    const core::OrderedSet<QString> &activeIds() const { return m_activeIds; }

private:
    /// What a tile shows: the coupler's texts and selection; its pressed
    /// mark is set on the built tile (`renderMarks`).
    struct ShownSwitch
    {
        std::optional<domain::AnyPhysicalDevice> coupler; // none: the loading tile
        QString description;
        QString name;
        bool selected = false;

        bool operator==(const ShownSwitch &) const = default;
    };
    /// What the tab shows below its tabs.
    enum class Content
    {
        none,
        noCouplerShown,
        couplers,
    };

    void rebuild();
    void applyPhysicalDevices();
    void applyLogicalDevices(const application::GetLogicalDevicesState &state, bool subscribeNew);
    void followEvents();
    void applyEvent();
    void renderMarks();
    /// Builds the content anew only when its kind changed; the coupler list
    /// rebuilds only the tiles whose coupler changed.
    void render();
    QWidget *buildContent(Content kind);
    QWidget *switchTile(const ShownSwitch &shown, int index);
    QWidget *emptySection();
    std::vector<domain::AnyPhysicalDevice> shownCouplers() const;
    bool isLoading() const;
    void requestSubscriptionPass(const core::OrderedSet<QString> &ids);
    QCoro::Task<> subscriptionPass();
    QCoro::Task<> focusGained();
    void focusLost();
    void assign();
    QCoro::Task<> assignAndOpen();

    SwitchesTabSources m_sources;
    const l10n::AppLocalizations &m_texts;
    core::OrderedSet<QString> m_knownSubscribedIds;
    /// Ids a subscription pass was started for since the focus was gained.
    core::OrderedSet<QString> m_requestedIds;
    core::OrderedSet<domain::AnyPhysicalDevice> m_couplers;
    core::OrderedMap<QString, domain::BasicSwitch> m_switches;
    core::OrderedSet<QString> m_activeIds;
    /// The button states the events told since the gateway was last read
    /// for a subscription: newer than what that read said, so they win.
    core::OrderedMap<QString, bool> m_heardStates;
    QWidget *m_slot;
    std::optional<Content> m_content;
    QPointer<QvGridView> m_grid;
    QvGridItems<ShownSwitch> m_gridItems;
    /// The built tiles, for their pressed marks.
    std::vector<std::pair<domain::AnyPhysicalDevice, QPointer<SwitchTile>>> m_tiles;
    FocusDetector *m_focus = nullptr;
    core::Subscription m_physicalStates;
    core::Subscription m_logicalStates;
    core::Subscription m_eventStates;
    core::Subscription m_selectionStates;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
