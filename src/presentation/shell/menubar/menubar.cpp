/*
 * Builds the menu bar and keeps its marked tile, the open tab and the navigation holder in step.
 * Taps, navigation requests and outside tab changes meet in selectItem(), which may first ask
 * about leaving the inputs page; switchTo() then marks the tile, switches the tab and starts the
 * timer for the report. configure() must run before there are tiles to show, and it rebuilds them
 * when the place, user or device class changes. Faults and updates flow through followDevices()
 * into stored badge values, which outlive a rebuild.
 */
#include "menubar.h"

#include "menubar_tile.h"
#include "status_indicator.h"

#include "application/device_interfaces_management/gateway_update_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/session/communication_busy_idle_cubit.h"
#include "core/detach.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/utils/follow.h"

#include <QBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

using application::MenubarNavigationState;
using application::MenubarPageId;

namespace {

const QColor kBarColor(0x1B, 0x1B, 0x1B);
constexpr core::Milliseconds kReportDelay{200};

} // namespace

Menubar::Menubar(MenubarSources sources, const l10n::AppLocalizations &texts,
                 std::function<void(MenubarPageId)> switchTab, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_switchTab(std::move(switchTab))
{
    setObjectName(QStringLiteral("Menubar"));
    m_navigation = follow(this, m_sources.navigation->stream(), &Menubar::followNavigation);
    if (m_sources.physicalDevices) {
        // This holder and the update holder below share one handler, which reads both states
        // again, so it does not matter which of them changed.
        m_devices = follow(this, m_sources.physicalDevices->stream(), &Menubar::followDevices);
    }
    if (m_sources.gatewayUpdate) {
        m_updates = follow(this, m_sources.gatewayUpdate->stream(), &Menubar::followDevices);
    }
}

Menubar::~Menubar() = default;

void Menubar::followNavigation(const MenubarNavigationState &state)
{
    // Other kinds of state, and a request for the page already marked, cause no switch.
    if (state.kind == MenubarNavigationState::Kind::willNavigate && state.pageId != m_currentPage) {
        selectItem(state.pageId);
    }
}

int Menubar::thickness()
{
    return Insets::px(70 * Insets::scale());
}

void Menubar::configure(MenubarOrientation orientation, bool isAdmin, bool isPhone)
{
    // A rebuild deletes every child, so an unchanged call must leave the tiles alone. m_configured
    // is needed because a first call with left, false, false would equal the initial values and
    // build nothing.
    if (m_configured && orientation == m_orientation && isAdmin == m_isAdmin
        && isPhone == m_isPhone) {
        return;
    }
    m_configured = true;
    m_orientation = orientation;
    m_isAdmin = isAdmin;
    m_isPhone = isPhone;
    rebuild();
    // Runs after m_isAdmin is set, because followDevices() starts reading the coupler firmware
    // only for an admin.
    followDevices();
}

void Menubar::followTab(MenubarPageId pageId)
{
    if (pageId != m_currentPage) {
        selectItem(pageId);
    }
}

void Menubar::followDevices()
{
    // The count keeps its last value while the list is being read again.
    int faulty = m_faultyDevices;
    if (m_sources.physicalDevices && m_sources.physicalDevices->state().isLoaded()) {
        faulty = static_cast<int>(m_sources.physicalDevices->state().devicesWithError().size());
    }
    bool updateAvailable = false;
    if (m_sources.gatewayUpdate) {
        const application::GatewayUpdateState &update = m_sources.gatewayUpdate->state();
        // Only the init state starts the load, so later passes through here do not ask for it
        // again once the state has moved on.
        if (update.kind == application::GatewayUpdateState::Kind::init && m_isAdmin) {
            core::detach(m_sources.gatewayUpdate->load(),
                         QStringLiteral("reading the coupler firmware"));
        }
        updateAvailable =
            update.isLoaded()
            && update.updateState == application::GatewayFirmwareUpdateState::updateAvailable;
    }
    setDevicesBadge(faulty, updateAvailable);
}

void Menubar::setDevicesBadge(int faultyDevices, bool interfaceUpdateAvailable)
{
    // Stored as well as shown, so that rebuild() can put the badge on newly made tiles.
    m_faultyDevices = faultyDevices;
    m_interfaceUpdateAvailable = interfaceUpdateAvailable;
    refreshBadge();
}

void Menubar::refreshBadge()
{
    for (MenubarTile *tile : m_tiles) {
        if (tile->pageId() == MenubarPageId::devices) {
            // Without faults an available update still shows the badge: counts of -1 or 0 then
            // read "!", while 3 faults read "3". With no update and a count of -1 or 0 it is
            // hidden. When the user has no devices tile, the loop changes nothing.
            tile->setBadge(m_interfaceUpdateAvailable || m_faultyDevices > 0, m_faultyDevices);
        }
    }
}

void Menubar::selectItem(MenubarPageId pageId)
{
    // Leaving an incomplete input configuration asks first; so does a tap on
    // the inputs tile while it is shown, which then stays where it is.
    if (m_currentPage != MenubarPageId::inputs || !m_sources.mayLeaveInputs) {
        switchTo(pageId);
        return;
    }
    core::detach(switchToWhenInputsMayBeLeft(pageId), QStringLiteral("Leaving the inputs page"));
}

QCoro::Task<> Menubar::switchToWhenInputsMayBeLeft(MenubarPageId pageId)
{
    // The bar may be destroyed while the answer is awaited, so this weak pointer is checked before
    // any member is touched again.
    const QPointer<Menubar> self(this);
    auto asking = m_sources.mayLeaveInputs(self.data());
    const bool leave = co_await asking;
    if (self && leave) {
        switchTo(pageId);
    }
}

void Menubar::switchTo(MenubarPageId pageId)
{
    // The data of the request this switch answers, read before a switch
    // still to be reported is reported now, with its own data.
    QVariant data = m_sources.navigation->state().data;
    // A second switch within 200 ms must not swallow the first report. It is sent now, while
    // m_currentPage and m_reportedData still describe the earlier switch; both are overwritten
    // below.
    if (m_report.isActive()) {
        m_report.cancel();
        reportSwitch();
    }
    // Set before m_switchTab runs, so that a followTab() call for the same page during the tab
    // change finds nothing to do.
    m_currentPage = pageId;
    for (MenubarTile *tile : m_tiles) {
        tile->setSelected(tile->pageId() == pageId);
    }
    m_switchTab(pageId);
    m_reportedData = std::move(data);
    m_report = m_sources.clock->startTimer(kReportDelay, [this] { reportSwitch(); });
}

void Menubar::reportSwitch()
{
    m_sources.navigation->setCurrentPageId(m_currentPage, m_reportedData);
}

void Menubar::rebuild()
{
    // Direct children are enough: in the row layout the tiles sit inside a container, which
    // deletes them with itself. The pointers in m_tiles and m_indicator dangle from here until
    // they are reset below.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    // A widget takes only one layout, so the old one has to go before the new box is installed.
    delete layout();
    m_tiles.clear();
    m_indicator = nullptr;

    const bool vertical = !m_isPhone && m_orientation == MenubarOrientation::left;
    auto *box = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (vertical) {
        setFixedWidth(thickness());
        // Frees the length of the bar, which an earlier layout in the other direction had fixed to
        // the thickness.
        setMaximumHeight(QWIDGETSIZE_MAX);
        setMinimumHeight(0);
    } else {
        setFixedHeight(thickness());
        setMaximumWidth(QWIDGETSIZE_MAX);
        setMinimumWidth(0);
    }

    const std::vector<MenubarPageId> suitable =
        MenubarConfiguration::getSuitablePages(m_isAdmin, !m_isPhone);
    const MenubarOrientation tileOrientation =
        vertical ? MenubarOrientation::left : MenubarOrientation::bottom;
    int index = 0;
    for (const MenubarItem &item : MenubarItem::all(m_texts)) {
        // Counted before the filter, so skipped pages still use up a number. A tap looks this
        // index up in kMenubarPageIds, so MenubarItem::all() must keep the same order as that
        // list.
        const int tileIndex = index++;
        if (std::find(suitable.begin(), suitable.end(), item.pageId) == suitable.end()) {
            continue;
        }
        auto *tile = new MenubarTile(
            item, tileIndex, tileOrientation,
            [this](int tapped) { selectItem(application::kMenubarPageIds.at(tapped)); }, this);
        tile->setSelected(item.pageId == m_currentPage);
        m_tiles.push_back(tile);
    }
    // New tiles start with a hidden badge, so the stored values are applied again.
    refreshBadge();
    const int tileSide = Insets::px(56 * Insets::scale());
    if (!m_isPhone) {
        m_indicator = new StatusIndicator(m_sources.session, m_sources.communication,
                                          m_sources.showOrbilumeInfo, m_texts, this);
        m_indicator->setFixedSize(tileSide, tileSide);
    }

    if (vertical) {
        box->addSpacing(Insets::px(Insets::sm()));
        box->addWidget(new QvAppIcon(AppIcons::orbilumeLogo, 40, QColor(Qt::white), this), 0,
                       Qt::AlignHCenter);
        box->addSpacing(Insets::px(Insets::lg()));
        for (MenubarTile *tile : m_tiles) {
            tile->setFixedSize(thickness(), tileSide);
            box->addWidget(tile);
        }
        box->addStretch(1);
        box->addWidget(m_indicator, 0, Qt::AlignHCenter);
        box->addSpacing(Insets::px(Insets::lg()));
        return;
    }
    // A row of tiles with the free space spread between them: 400 wide on
    // tablets (with the indicator at the right end), 0.8 of the width on phones.
    auto *tiles = new QWidget(this);
    auto *row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    for (MenubarTile *tile : m_tiles) {
        tile->setParent(tiles);
        tile->setFixedSize(tileSide, thickness());
        row->addWidget(tile);
        row->addStretch(1);
    }
    if (!m_tiles.empty()) {
        // Each tile added a stretch after itself. Dropping the last one puts the final tile at the
        // right edge: six tiles leave five gaps.
        delete row->takeAt(row->count() - 1);
    }
    if (m_isPhone) {
        box->addStretch(1);
        // Stretches of 1, 8 and 1 give the tiles 8 of 10 parts: 320 of a width of 400, with 40 on
        // either side.
        box->addWidget(tiles, 8);
        box->addStretch(1);
    } else {
        tiles->setFixedWidth(400);
        box->addStretch(1);
        box->addWidget(tiles);
        box->addStretch(1);
        box->addWidget(m_indicator, 0, Qt::AlignVCenter);
        box->addSpacing(Insets::px(Insets::lg()));
    }
}

void Menubar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kBarColor);
}

} // namespace orbilume::presentation
