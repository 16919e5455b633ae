/*
 * Builds the start page and keeps it in step with two streams from the shared login sources. The
 * network state picks the page of the stack, rebuilds the app bar and starts or stops the gateway
 * search; the login state leads to sessionRequested once it is authorized. Size changes only alter
 * margins and stretches, through adaptToWindow(). The constructor sets up the stack and layouts
 * before it first calls renderWifi() and adaptToWindow(), since both use them.
 */
#include "presentation/connection/connection_page.h"

#include "l10n/app_localizations.h"
#include "presentation/connection/connection_page_header.h"
#include "presentation/connection/login_sources.h"
#include "presentation/connection/manual_connection_page_content.h"
#include "presentation/kit/focus_detector.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/utils/follow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

constexpr int kHeaderGap = 30;

} // namespace

// The form gets m_sources, not sources, which has been moved from by then; this relies on
// m_sources being declared before m_form.
ConnectionPage::ConnectionPage(std::shared_ptr<LoginSources> sources,
                               const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_column(new QVBoxLayout(this))
    , m_body(new QStackedWidget)
    , m_form(new ManualConnectionPageContent(m_sources, texts))
{
    setObjectName(QStringLiteral("ConnectionPage"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // The header and the form, centred, scrolling when the window is low.
    auto *inner = new QWidget;
    auto *innerColumn = new QVBoxLayout(inner);
    m_innerColumn = innerColumn;
    innerColumn->setSpacing(0);
    // One part of the spare height goes above and two parts below, so 300 spare pixels put the
    // header 100 down and leave 200 under the form.
    innerColumn->addStretch(1);
    innerColumn->addWidget(new ConnectionPageHeader(texts));
    innerColumn->addSpacing(qRound(kHeaderGap * Insets::scale()));
    auto *formRow = new QHBoxLayout;
    m_formRow = formRow;
    // The stretches 1, 4 and 1 give the form four sixths of the row: 800 of 1200 pixels.
    // adaptToWindow() addresses the two outer ones by their indices 0 and 2, so an item added to
    // this row must keep those positions.
    formRow->addStretch(1);
    formRow->addWidget(m_form, 4);
    formRow->addStretch(1);
    innerColumn->addLayout(formRow);
    innerColumn->addStretch(2);
    auto *scroll = new QvScrollArea(inner);
    scroll->setObjectName(QStringLiteral("ConnectionPageScrollArea"));
    m_content = scroll;
    m_noNetwork = new NotConnectedToWifi(texts);
    m_body->addWidget(m_content);
    m_body->addWidget(m_noNetwork);
    m_column->addWidget(m_body, 1);

    m_wifi = follow(this, m_sources->wifiStates(), &ConnectionPage::renderWifi);
    m_login = follow(this, m_sources->connectionStates(), &ConnectionPage::react);
    // Back on the page, or back in the program: look for gateways again.
    new FocusDetector(this, [this] { m_sources->discoveryStartRequested(); });
    // The first call also creates the app bar, which does not exist until then, and chooses the
    // stack's page for the present network state.
    renderWifi(m_sources->wifiState());
    adaptToWindow();
}

void ConnectionPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    adaptToWindow();
}

void ConnectionPage::adaptToWindow()
{
    // A phone-sized window gives the form its whole width and no room above
    // and below, so that the note beside the connect button takes fewer
    // lines and a message under a field fits without scrolling.
    const bool phone = QvResponsive::isPhone(this);
    const int sides = phone ? 0 : 1;
    // With both sides at 0 only the form has a stretch left, so it takes the row's full width; the
    // horizontal padding stays on a phone too.
    m_formRow->setStretch(0, sides);
    m_formRow->setStretch(2, sides);
    const int padding = Insets::px(Insets::xl());
    const int vertical = phone ? 0 : Insets::px(Insets::sm());
    m_innerColumn->setContentsMargins(padding, vertical, padding, vertical);
}

void ConnectionPage::react(const application::OrbilumeConnectionState &state)
{
    if (state.kind() == application::OrbilumeConnectionState::Kind::authorized) {
        // The focus is taken from the field before the signal, while this page is still the one in
        // use.
        if (QWidget *focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        Q_EMIT sessionRequested();
    }
}

bool ConnectionPage::showsForm() const
{
    return m_body->currentWidget() == m_content;
}

// A kind that is neither connected nor notConnected leaves the search as it is, but still shows
// the no-network hint and an app bar without a network text.
void ConnectionPage::renderWifi(const application::WifiConnectionState &state)
{
    using Kind = application::WifiConnectionState::Kind;
    if (state.kind == Kind::notConnected) {
        m_sources->stopDiscovery();
    } else if (state.kind == Kind::connected) {
        m_sources->discoveryStartRequested();
    }

    QString actionText;
    if (state.kind == Kind::connected) {
        // A connected network can lack a name; a replacement text then stands in the app bar.
        actionText = state.networkName.isEmpty()
                         ? m_texts.connection_discovery_network_replacement()
                         : state.networkName;
    }
    // The bar takes its text and actions when it is constructed, so a new one is built for each
    // state instead of changing the old.
    auto *menuButton =
        new QvAppBarActionButton({}, AppIcons::cog, [this] { Q_EMIT menuRequested(); });
    menuButton->button()->setObjectName(QStringLiteral("ConnectionPageContextMenuButton"));
    QvAppBarOptions options;
    options.infoText = actionText;
    options.actions = {menuButton};
    auto *appBar = new QvAppBar(options);
    appBar->setObjectName(QStringLiteral("ConnectionPageAppBar"));
    if (m_appBar) {
        // replaceWidget() hands back the old layout item, which the caller must delete; the widget
        // itself is not deleted with it. deleteLater() removes the bar only once control is back
        // in the event loop, in case it is still handling an event.
        delete m_column->replaceWidget(m_appBar, appBar);
        m_appBar->deleteLater();
    } else {
        m_column->insertWidget(0, appBar);
    }
    m_appBar = appBar;

    m_body->setCurrentWidget(state.kind == Kind::connected ? m_content : m_noNetwork);
}

} // namespace orbilume::presentation
