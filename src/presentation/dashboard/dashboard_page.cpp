/*
 * Builds the dashboard under its app bar and swaps the body between a scrolling list of sections
 * and a floor plan. Gateway states replace m_gateway, from which showHostname() takes the name;
 * filter states run showPresentation(), which rebuilds when the kind of presentation changes. The
 * menu is not prepared ahead: a press of its button starts openContextMenu(), which reads the
 * version, the user and the actions at that time. That is why setMenuActions() and
 * setPortalSection() can follow construction.
 */
#include "dashboard_page.h"

#include "application/gateway/get_orbilume_cubit.h"
#include "application/platform_interfaces/platform_info.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "core/stopwatch_printer.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/utils/follow.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// Counts the kept characters without the three dots, so a shortened name has 20.
constexpr int kPhoneHostnameLength = 17;

} // namespace

// On a phone "orbilume-gateway-0042", 21 characters long, becomes "...lume-gateway-0042"; a name
// of exactly 17 stays whole.
QString dashboardSubtitle(const QString &hostname, bool isPhone)
{
    if (isPhone && hostname.size() > kPhoneHostnameLength) {
        return QStringLiteral("...") + hostname.right(kPhoneHostnameLength);
    }
    return hostname;
}

DashboardPage::DashboardPage(DashboardSources sources, const l10n::AppLocalizations &texts,
                             QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_gateway(m_sources.gateway)
{
    setObjectName(QStringLiteral("DashboardPageView"));
    auto *menuButton = new QvAppBarActionButton(QString(), AppIcons::cog, [this] {
        core::detach(openContextMenu(), QStringLiteral("dashboard menu"));
    });
    menuButton->button()->setObjectName(QStringLiteral("DashboardMenuButton"));
    m_title = new QvAppBarTitle(texts.simple_text_constant_overview(), m_gateway.hostname());
    // Found by its object name; showHostname() does nothing when there is no such label.
    m_subtitle = m_title->findChild<QvLabel *>(QStringLiteral("QvAppBarSubTitle"));
    std::vector<QWidget *> actions{menuButton};
    if (m_sources.structureFilter) {
        actions.push_back(new QvFilterButton(*m_sources.structureFilter, true, false, false));
    }
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .titleWidget = m_title,
        .actions = actions,
    });
    appBar->setObjectName(QStringLiteral("DashboardAppBar"));

    m_body = new QStackedWidget;
    // The error dialogs are dereferenced here, so the pointer must be set although it defaults to
    // null.
    auto *page = new QvPageContainer(
        QvPageContainerOptions{
            .appBar = appBar,
            .body = m_body,
        },
        m_sources.session, *m_sources.errorDialogs, texts);
    page->setObjectName(QStringLiteral("DashboardPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // A rename that keeps the session shows the new host name.
    m_orbilume = follow(this, m_sources.orbilume->stream(), &DashboardPage::followGateway);
    if (m_sources.structureFilter) {
        m_filter = follow(this, m_sources.structureFilter->filter->stream(),
                          &DashboardPage::showPresentation);
    }
    // Fills the still empty body, also when there is no filter whose states could do so.
    showPresentation();
}

void DashboardPage::followGateway(const application::GetOrbilumeState &state)
{
    // Any other status, or a missing or empty list, leaves the last known host name in place.
    if (state.status == application::GetOrbilumeStatus::orbilumeAvailable && state.orbilumes
        && !state.orbilumes->empty()) {
        m_gateway = state.orbilumes->first();
        showHostname();
    }
}

void DashboardPage::showPresentation()
{
    // The order matters: the filter is asked for its state only once it is known to exist. Without
    // a filter or a floor-plan builder the list is chosen.
    const bool floorPlan = m_sources.structureFilter && m_sources.floorPlan
                           && m_sources.structureFilter->filter->state().canDrawFloorPlan();
    // Only a change of presentation rebuilds; the sections follow the
    // filter themselves.
    if (m_showsFloorPlan == floorPlan) {
        // Not reached on the first call: m_showsFloorPlan starts empty, which equals neither true
        // nor false.
        return;
    }
    m_showsFloorPlan = floorPlan;
    while (QWidget *shown = m_body->currentWidget()) {
        m_body->removeWidget(shown);
        // removeWidget() does not delete the widget. Deleting it later, from the event loop, keeps
        // it alive while one of its own events may still be running.
        shown->deleteLater();
    }
    m_body->addWidget(floorPlan ? floorPlanContent() : defaultContent());
}

QWidget *DashboardPage::defaultContent()
{
    auto *sections = new QWidget;
    auto *column = new QVBoxLayout(sections);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::lg()));
    column->addWidget(new DeviceSection(m_sources.deviceCounts, m_texts));
    // Groups come above scenes, and a section without a builder is skipped.
    for (const auto &section : {m_sources.groupSection, m_sources.sceneSection}) {
        if (section) {
            column->addWidget(section());
        }
    }
    // Takes the spare height, so that the sections stay together at the top.
    column->addStretch(1);
    auto *scroll = new QvScrollArea(sections);
    scroll->setObjectName(QStringLiteral("DashboardScrollable"));
    return scroll;
}

// Calls the floor-plan builder unchecked, relying on showPresentation() to choose this content
// only when the builder is set.
QWidget *DashboardPage::floorPlanContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("DashboardFloorPlanContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Of 700 pixels to share, the plan gets about 500 and the scenes 200; without a scene section
    // the plan has all of them.
    column->addWidget(m_sources.floorPlan(), 5);
    if (m_sources.sceneSection) {
        auto *scenes = new QWidget;
        auto *sceneColumn = new QVBoxLayout(scenes);
        sceneColumn->setContentsMargins(0, 0, 0, 0);
        sceneColumn->addWidget(m_sources.sceneSection());
        sceneColumn->addStretch(1);
        auto *scroll = new QvScrollArea(scenes);
        scroll->setObjectName(QStringLiteral("DashboardSceneScrollable"));
        column->addWidget(scroll, 2);
    }
    // Printed each time this content is built, so also when the filter returns to the floor plan.
    core::StopwatchPrinter::shared().printTime(QStringLiteral(">>>>>>>>>>>>> dashboard ready"));
    return content;
}

DashboardPage::~DashboardPage() = default;

void DashboardPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can cross the limit between phone and larger layouts, which decides whether the
    // name is shortened.
    showHostname();
}

void DashboardPage::showHostname()
{
    if (m_subtitle) {
        m_subtitle->setText(
            dashboardSubtitle(m_gateway.hostname(), QvResponsive::isPhone(window()->size())));
    }
}

QCoro::Task<> DashboardPage::openContextMenu()
{
    QPointer<DashboardPage> self(this);
    // A copy of the shared pointer, because the page and its m_sources may be destroyed between
    // the two waits.
    auto platformInfo = m_sources.platformInfo;
    auto readingVersion = platformInfo->appVersion();
    const QString version = co_await readingVersion;
    auto readingBuild = platformInfo->appBuildnumber();
    const QString build = co_await readingBuild;
    // One check after both waits is enough, as nothing between them touches the page. A page
    // hidden meanwhile opens no menu.
    if (!self || !self->isVisible()) {
        co_return;
    }
    // Without a user the menu is that of a non-administrator.
    const std::optional<domain::User> user = self->m_sources.user();
    const bool isAdministrator = user && user->role() == domain::UserRole::admin;
    QPointer<QvOverlayHost> host = QvOverlayHost::of(self);
    // Does nothing once the overlay host is gone. The menu's entries and the portal section share
    // this function.
    const auto close = [host] {
        if (host) {
            host->pop();
        }
    };
    auto lists = dashboardMenuLists(isAdministrator, self->m_sources.menu, close, self->m_texts);
    std::vector<QWidget *> sections;
    if (isAdministrator && self->m_sources.portalSection) {
        sections.push_back(self->m_sources.portalSection(close));
    }
    auto showing = QvContextMenu::right(QPointer<QWidget>(self.data()), std::move(lists),
                                        self->m_texts.app_version(build, version), sections);
    co_await showing;
}

} // namespace orbilume::presentation
