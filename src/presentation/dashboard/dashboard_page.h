#pragma once

#include "dashboard_menu.h"
#include "device_section.h"

#include "core/subscription.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/user.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"

#include <QWidget>

class QStackedWidget;

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::application {
class GetOrbilumeCubit;
struct GetOrbilumeState;
class PlatformInfo;
} // namespace orbilume::application

namespace orbilume::presentation {

class PageContainerSources;
class QvAppBarTitle;
class QvConnectionErrorDialogs;

/// What the dashboard reads and whom it tells.
struct DashboardSources
{
    std::shared_ptr<PageContainerSources> session;
    QvConnectionErrorDialogs *errorDialogs = nullptr;
    /// The connected gateway, whose host name the app bar shows.
    domain::Orbilume gateway;
    /// Reports the gateway anew after a rename.
    std::shared_ptr<application::GetOrbilumeCubit> orbilume;
    /// The user of the session's login.
    std::function<std::optional<domain::User>()> user;
    std::shared_ptr<DeviceCountSource> deviceCounts;
    /// Build the group and scene sections below the device section.
    std::function<QWidget *()> groupSection = {};
    std::function<QWidget *()> sceneSection = {};
    std::shared_ptr<application::PlatformInfo> platformInfo;
    DashboardMenuActions menu;
    /// The structure filter, which chooses between the list and the floor
    /// plan; without it the dashboard shows the list only.
    std::optional<StructureFilterSources> structureFilter = {};
    /// Builds the floor plan of the floor-plan presentation.
    std::function<QWidget *()> floorPlan = {};
    /// Builds the cloud portal's section of an administrator's menu, given
    /// how the menu closes; none without it (given once the page exists).
    std::function<QWidget *(std::function<void()> closeMenu)> portalSection = {};
};

/// The host name as the app bar shows it: on phones a name longer than 17
/// characters is "..." and its last 17 characters.
QString dashboardSubtitle(const QString &hostname, bool isPhone);

/// The dashboard (key "DashboardPage"): the app bar with "Overview", the
/// gateway's host name, the menu button ("DashboardMenuButton") and the
/// structure filter's button, over one of two presentations: a scroll view
/// ("DashboardScrollable") of the dashboard's sections, or, while the
/// structure filter shows a floor plan, the floor plan above the scene
/// section (heights 5 : 2).
class DashboardPage : public QWidget
{
    Q_OBJECT

public:
    DashboardPage(DashboardSources sources, const l10n::AppLocalizations &texts,
                  QWidget *parent = nullptr);
    ~DashboardPage() override;

    /// The entries' actions, given once the page exists (one opens pages on
    /// the page's own stack).
    void setMenuActions(DashboardMenuActions actions) { m_sources.menu = std::move(actions); }
    void setPortalSection(std::function<QWidget *(std::function<void()> closeMenu)> builder)
    {
        m_sources.portalSection = std::move(builder);
    }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void followGateway(const application::GetOrbilumeState &state);
    void showHostname();
    /// Builds the presentation the structure filter chooses, when it changed.
    void showPresentation();
    QWidget *defaultContent();
    QWidget *floorPlanContent();
    /// Opens the dashboard menu once the program's version is known.
    QCoro::Task<> openContextMenu();

    DashboardSources m_sources;
    const l10n::AppLocalizations &m_texts;
    domain::Orbilume m_gateway;
    QvAppBarTitle *m_title = nullptr;
    class QvLabel *m_subtitle = nullptr;
    QStackedWidget *m_body = nullptr;
    std::optional<bool> m_showsFloorPlan;
    core::Subscription m_orbilume;
    core::Subscription m_filter;
};

} // namespace orbilume::presentation
