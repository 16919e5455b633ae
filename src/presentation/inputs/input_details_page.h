#pragma once

#include "input_configuration_sources.h"

#include "core/clock.h"
#include "core/subscription.h"
#include "domain/devices/basic_switch.h"
#include "domain/devices/physical_device.h"
#include "domain/orbilume_system/orbilume.h"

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
class GetPhysicalDevicesCubit;
class InputManagementCubit;
struct InputAssignmentState;
} // namespace orbilume::application

namespace orbilume::presentation {

class FocusDetector;
class PageContainerSources;
class QvAppBar;
class QvAppBarTitle;
class QvConnectionErrorDialogs;

/// What the input details page works with.
struct InputDetailsSources
{
    domain::AnyPhysicalDevice device;
    /// The inputs page's; shared, never closed here.
    std::shared_ptr<application::EventManagementCubit> events = {};
    std::optional<domain::BasicSwitch> preselected = {};
    std::shared_ptr<application::InputManagementCubit> management = {};
    std::shared_ptr<application::GetPhysicalDevicesCubit> physicalDevices = {};
    InputConfigurationSources configuration = {};
    std::optional<domain::OrbilumeFeature> gatewayVariant = {};
    /// On phones: shows the configuration of one input on a page of its own.
    std::function<void(domain::AnyLogicalDevice)> openSettings = {};
    std::shared_ptr<PageContainerSources> page = {};
    QvConnectionErrorDialogs *errorDialogs = nullptr;
};

/// One pushbutton coupler or sensor ("InputDetailsAppBar"): its picture and
/// inputs on the left ("InputDetailsNavigationPage", entries
/// "inputDeviceEntry_" and their index) and, on larger windows, the
/// configuration of the selected input on the right. Pressed buttons light
/// up; a sensor's description can be edited from the cog menu.
class InputDetailsPage : public QWidget
{
    Q_OBJECT

public:
    InputDetailsPage(InputDetailsSources sources, const l10n::AppLocalizations &texts,
                     QWidget *parent = nullptr);
    ~InputDetailsPage() override;

    /// How long the page stays a listener of live events once hidden.
    static constexpr core::Milliseconds kLeaveDelay{500};

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void applyAssignment(const application::InputAssignmentState &state);
    void followEvents();
    void applyEvent();
    void renderList();
    void renderTitle();
    void tapped(const domain::AnyLogicalDevice &input);
    void openMenu();
    void focusGained();
    void leaveLater();

    InputDetailsSources m_sources;
    const l10n::AppLocalizations &m_texts;
    bool m_isPhone = false;
    bool m_built = false;
    QvAppBar *m_appBar = nullptr;
    std::vector<domain::AnyLogicalDevice> m_inputs;
    std::optional<domain::AnyLogicalDevice> m_selected;
    bool m_switchSelected = true;
    bool m_loading = false;
    bool m_firstFocus = true;
    core::OrderedSet<QString> m_pressedIds;
    QWidget *m_listSlot;
    QvAppBarTitle *m_title = nullptr;
    QWidget *m_cog = nullptr;
    FocusDetector *m_focus = nullptr;
    core::Subscription m_assignmentStates;
    core::Subscription m_eventStates;
    core::Subscription m_deviceStates;
};

/// The configuration of one input on a page of its own (phones),
/// "InputSettingsAppBar".
class InputSettingsPage : public QWidget
{
    Q_OBJECT

public:
    InputSettingsPage(QString title, InputConfigurationSources configuration,
                      std::shared_ptr<PageContainerSources> page,
                      QvConnectionErrorDialogs &errorDialogs, const l10n::AppLocalizations &texts,
                      QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
