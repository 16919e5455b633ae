#pragma once

#include "menubar_configuration.h"

#include "core/clock.h"
#include "core/subscription.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace orbilume::application {
class CommunicationBusyIdleCubit;
class GatewayUpdateCubit;
class GetPhysicalDevicesCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class MenubarTile;
class PageContainerSources;
class StatusIndicator;

/// What the menu bar reads and whom it tells.
struct MenubarSources
{
    std::shared_ptr<application::MenubarNavigationCubit> navigation;
    /// The session's health, for the status indicator.
    std::shared_ptr<PageContainerSources> session;
    std::shared_ptr<application::CommunicationBusyIdleCubit> communication;
    std::function<void()> showOrbilumeInfo;
    core::Clock *clock = nullptr;
    /// The session's devices (faults) and coupler firmware (updates), for
    /// the devices badge; either may be absent.
    std::shared_ptr<application::GetPhysicalDevicesCubit> physicalDevices = {};
    std::shared_ptr<application::GatewayUpdateCubit> gatewayUpdate = {};
    /// Asked before the inputs page is left: true when it may be left (an
    /// incomplete input configuration asks the user first).
    std::function<QCoro::Task<bool>(QPointer<QWidget>)> mayLeaveInputs = {};
};

/// The session's main navigation (key "Menubar"): one tile per page the
/// user may open, the active one marked, and the status indicator except
/// on phones. A tile or a navigation request switches the tab through
/// `switchTab`; 200 ms later the switch is reported to the navigation holder.
/// The bar is dark in both themes.
class Menubar : public QWidget
{
    Q_OBJECT

public:
    Menubar(MenubarSources sources, const l10n::AppLocalizations &texts,
            std::function<void(application::MenubarPageId)> switchTab, QWidget *parent = nullptr);
    ~Menubar() override;

    /// Lays the bar out for its place: the phone layout when `isPhone`,
    /// else along the left edge or along the bottom.
    void configure(MenubarOrientation orientation, bool isAdmin, bool isPhone);
    /// Marks `pageId` when the tabs switched by other means.
    void followTab(application::MenubarPageId pageId);
    /// The devices badge: shown when an interface update is available or
    /// devices report a fault (`faultyDevices` is -1 while unknown).
    void setDevicesBadge(int faultyDevices, bool interfaceUpdateAvailable);

    application::MenubarPageId currentPage() const { return m_currentPage; }
    /// The thickness of the bar, 70 scaled.
    static int thickness();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void switchTo(application::MenubarPageId pageId);
    QCoro::Task<> switchToWhenInputsMayBeLeft(application::MenubarPageId pageId);
    void followNavigation(const application::MenubarNavigationState &state);
    void selectItem(application::MenubarPageId pageId);
    void rebuild();
    /// Reads the devices badge from the session's holders.
    void followDevices();
    void refreshBadge();
    void reportSwitch();

    MenubarSources m_sources;
    const l10n::AppLocalizations &m_texts;
    std::function<void(application::MenubarPageId)> m_switchTab;
    MenubarOrientation m_orientation = MenubarOrientation::left;
    bool m_isAdmin = false;
    bool m_isPhone = false;
    bool m_configured = false;
    application::MenubarPageId m_currentPage = application::MenubarPageId::dashboard;
    int m_faultyDevices = -1;
    bool m_interfaceUpdateAvailable = false;
    std::vector<MenubarTile *> m_tiles;
    StatusIndicator *m_indicator = nullptr;
    core::Timer m_report;
    /// The data of the request the last switch answered.
    QVariant m_reportedData;
    core::Subscription m_navigation;
    core::Subscription m_devices;
    core::Subscription m_updates;
};

} // namespace orbilume::presentation
