/*
 * Turns the session's state into what a page shows: the error dialog for critical errors and Wi-Fi
 * changes, snack bars for warnings and notices. A state change carries no details; the page reads
 * the current states anew from its sources. Error requests are posted to the event loop and check
 * there that the page still exists. One process-wide set of shown kinds ties the snack bars
 * together: it is checked before a notice is shown, marked when it is shown, and unmarked by the
 * notice's closing callback. An error notice holds back the other two kinds.
 */
#include "presentation/kit/page/qv_page_container.h"

#include "core/detach.h"
#include "core/event_loop.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/qv_connection_error_dialogs.h"
#include "presentation/kit/dialogs/qv_error_dialog.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_route.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_floating_action_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/error_content.h"
#include "presentation/utils/follow.h"

#include <QPainter>
#include <QVBoxLayout>

#include <array>
#include <chrono>

namespace orbilume::presentation {

using namespace std::chrono_literals;
using domain::CommunicationError;
using domain::ErrorGroup;
using domain::ErrorLevel;
using domain::SessionError;

namespace {

// One flag per PageSnackBar value, indexed by the enumerator: error is 0, orbilumeInfo 1,
// plugAndPlay 2. A fourth kind needs a larger array, or its index would lie past the end.
std::array<bool, 3> &shownKinds()
{
    static std::array<bool, 3> shown{};
    return shown;
}

/// Logout and Reload: forget the shown notices, remove the visible one, then
/// end or renew the session. They work from the dialog's own buttons, also
/// when the page that opened it is gone.
void endSession(const std::weak_ptr<PageContainerSources> &weakSources, const QWidget *anchor,
                bool reconnect)
{
    ShownSnackBars::clear();
    // The removed notice's own callback runs later and unmarks its kind again, which changes
    // nothing after the clear above.
    QvSnackBar::removeCurrentSnackBar(anchor);
    // The dialog and the snack bar hold the sources only weakly, so when the session has already
    // gone there is nothing left to end or renew.
    if (auto sources = weakSources.lock()) {
        reconnect ? sources->reconnect() : sources->disconnect();
    }
}

/// Awaits the error dialog; its buttons do the work, so its result is not needed.
QCoro::Task<> dropResult(QCoro::Task<std::optional<bool>> dialog)
{
    // A QCoro task can't be copied, so it is moved into the await. The wrapper turns the dialog's
    // typed task into the plain one that showAfterOpenNotice expects.
    co_await std::move(dialog);
}

/// Opens the session's error dialog with `show`, but not over a notice a
/// page has open (the refused request that raised the error also made the
/// page tell what failed): that is read first, and the error dialog opens
/// once it is closed. A lost network does not wait.
QCoro::Task<> showAfterOpenNotice(QPointer<QWidget> context, ErrorGroup group,
                                  std::function<QCoro::Task<>()> show)
{
    // The parameters are taken by value because the coroutine may be suspended long after its
    // caller has returned. Without a host or an open route there is nothing to wait for, and the
    // dialog opens at once.
    QvOverlayHost *host = QvOverlayHost::of(context);
    QvRoute *top = host != nullptr ? host->topRoute() : nullptr;
    // Only a top route that contains a QvAlertDialog, at any depth, counts as a notice; other
    // routes don't delay the error.
    if (group != ErrorGroup::connection && top != nullptr
        && top->findChild<QvAlertDialog *>() != nullptr) {
        auto closing = top->completion();
        co_await closing;
    }
    // The page may have been destroyed during the wait. The QPointer is null then, and the error
    // is dropped with the page.
    if (!context) {
        co_return;
    }
    auto showing = show();
    co_await showing;
}

} // namespace

bool ShownSnackBars::contains(PageSnackBar kind)
{
    return shownKinds()[static_cast<std::size_t>(kind)];
}

void ShownSnackBars::insert(PageSnackBar kind)
{
    shownKinds()[static_cast<std::size_t>(kind)] = true;
}

// Unmarking a kind that isn't marked is harmless. Closing callbacks rely on this, since endSession
// may have cleared the whole set before they run.
void ShownSnackBars::remove(PageSnackBar kind)
{
    shownKinds()[static_cast<std::size_t>(kind)] = false;
}

void ShownSnackBars::clear()
{
    shownKinds() = {};
}

QvPageContainer::QvPageContainer(QvPageContainerOptions options,
                                 std::shared_ptr<PageContainerSources> sources,
                                 QvConnectionErrorDialogs &errorDialogs,
                                 const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_errorDialogs(errorDialogs)
    , m_texts(texts)
    , m_ignoreCommunicationError(options.ignoreCommunicationError)
    , m_padding(options.padding)
    , m_body(new QWidget)
    , m_floatingActionButton(options.floatingActionButton)
{
    // The app bar keeps its own height and the body takes the rest through its stretch of 1. The
    // body gets its parent when it is added to the column.
    setObjectName(QStringLiteral("QvPageContainer"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (options.appBar != nullptr) {
        column->addWidget(options.appBar);
    }
    auto *padded = new QVBoxLayout(m_body);
    if (options.body != nullptr) {
        padded->addWidget(options.body);
    }
    column->addWidget(m_body, 1);
    // The floating button belongs to no layout, so it can overlap the body: it is raised above it
    // here and placed by resizeEvent.
    if (m_floatingActionButton != nullptr) {
        m_floatingActionButton->setParent(this);
        m_floatingActionButton->raise();
    }

    m_wifi = follow(this, m_sources->wifiChanges(), &QvPageContainer::handleWifi);
    m_states = follow(this, m_sources->stateChanges(), &QvPageContainer::handleStates);
    // The streams report only changes, so an error or notice that already exists when the page
    // opens has to be picked up here.
    handleStates();
}

QvPageContainer::~QvPageContainer() = default;

// Requests read the flag when they are made. An error skipped while it is set comes up again with
// the next state change, because handleStates reads the current error anew. The gateway and
// plug-and-play notices don't depend on it.
void QvPageContainer::setIgnoreCommunicationError(bool ignore)
{
    m_ignoreCommunicationError = ignore;
}

// The three checks are independent, so one pass can request an error and a notice together. Errors
// of a level other than critical or warning show nothing.
void QvPageContainer::handleStates()
{
    if (const auto error = m_sources->sessionError()) {
        if (error->level == ErrorLevel::critical) {
            requestErrorDialog(*error, true);
        } else if (error->level == ErrorLevel::warning) {
            requestErrorSnackBar(*error);
        }
    }
    if (const auto info = m_sources->orbilumeInfo()) {
        showOrbilumeInfo(*info);
    }
    if (m_sources->isPlugAndPlayRemoved()) {
        showPlugAndPlayNotice();
    }
}

// Every reported change requests the dialog, also a change to a working network. Reload is offered
// only when the PC is connected and on the original network: connected to a foreign one, only
// Logout works.
void QvPageContainer::handleWifi(const WifiConnectionState &state)
{
    requestErrorDialog({ErrorLevel::critical, ErrorGroup::connection, std::nullopt},
                       state.connected && state.isConnectedToOriginalOrbilumeNetwork);
}

void QvPageContainer::requestErrorDialog(SessionError error, bool reloadAvailable)
{
    if (m_ignoreCommunicationError) {
        return;
    }
    QPointer<QvPageContainer> self(this);
    // The constructor also gets here through handleStates, when the page may not stand in a window
    // yet. Posting lets the current code finish first, and the QPointer covers a page deleted in
    // the meantime.
    core::postToEventLoop([self, error, reloadAvailable] {
        if (!self) {
            return;
        }
        std::weak_ptr<PageContainerSources> sources = self->m_sources;
        const l10n::AppLocalizations &texts = self->m_texts;
        // The builder captures the sources weakly and doesn't capture the page, because the
        // dialog's buttons must work after the page has gone.
        QvDialogBuilder builder = [sources, error, reloadAvailable, &texts] {
            auto *logout = new QvTonalButton(texts.simple_text_constant_logout());
            logout->setObjectName(QStringLiteral("QvErrorDialogLogout"));
            // The button passes itself as the anchor: it exists while it is being pressed, which
            // the page need not.
            logout->setOnPressed([sources, logout] { endSession(sources, logout, false); });
            auto *reload = new QvTonalButton(texts.simple_text_constant_reload());
            reload->setObjectName(QStringLiteral("QvErrorDialogReload"));
            // Without this handler the Reload button is still built, but pressing it starts no
            // reconnect.
            if (reloadAvailable) {
                reload->setOnPressed([sources, reload] { endSession(sources, reload, true); });
            }
            return new QvErrorDialog(texts, error, logout, reload);
        };
        // Taken from the page now, because the dialog may open only after another notice has
        // closed, and the lambda below must not reach through the page by then.
        QvConnectionErrorDialogs *dialogs = &self->m_errorDialogs;
        const QPointer<QWidget> context(self.data());
        const ErrorGroup group = error.group;
        core::detach(showAfterOpenNotice(context, group,
                                         [dialogs, context, builder, group] {
                                             return dropResult(
                                                 dialogs->showConnectionErrorDialog<bool>(
                                                     context, builder, group));
                                         }),
                     QStringLiteral("session error dialog"));
    });
}

// Of the warnings, only a lost event socket and a foreign configuration are shown. A warning
// without a communication error matches neither comparison and is dropped.
void QvPageContainer::requestErrorSnackBar(SessionError error)
{
    if (m_ignoreCommunicationError) {
        return;
    }
    QPointer<QvPageContainer> self(this);
    core::postToEventLoop([self, error] {
        if (!self) {
            return;
        }
        if (error.communicationError == CommunicationError::eventSocketLost) {
            self->showEventSocketHint(error);
            return;
        }
        if (error.communicationError != CommunicationError::foreignConfiguration) {
            return;
        }
        if (self->m_sources->isForeignConfigurationHintDismissed()
            || ShownSnackBars::contains(PageSnackBar::error)) {
            return;
        }
        // The error goes ahead of whatever notice is visible. Marking the kind right away, before
        // the snack bar appears, stops a second page or a repeated state change from queuing it
        // again.
        QvSnackBar::removeCurrentSnackBar(self);
        ShownSnackBars::insert(PageSnackBar::error);
        std::weak_ptr<PageContainerSources> sources = self->m_sources;
        QPointer<QWidget> anchor(self.data());
        QvSnackBar::showSnackBar(
            anchor, {.title = ErrorContent::getErrorTitle(error, self->m_texts),
                     .message = ErrorContent::getErrorMessage(error, self->m_texts),
                     .duration = 300s,
                     .key = QStringLiteral("ErrorSnackBar"),
                     .buttonLabel = self->m_texts.simple_text_constant_reload(),
                     .buttonCallback = [sources, anchor] { endSession(sources, anchor, true); },
                     .snackBarCallback =
                         [sources] {
                             // Runs however the bar ends, so pressing Reload or letting the 300 s
                             // pass dismisses the hint as well.
                             ShownSnackBars::remove(PageSnackBar::error);
                             if (auto alive = sources.lock()) {
                                 alive->dismissForeignConfigurationHint();
                             }
                         }});
    });
}

void QvPageContainer::showEventSocketHint(const SessionError &error)
{
    // Live events stopped, REST work goes on: a hint that closes, never a
    // dialog that stands in the way.
    if (ShownSnackBars::contains(PageSnackBar::error)) {
        // A foreign configuration notice uses the same kind, so the two never stand side by side;
        // whichever came first stays.
        return;
    }
    QvSnackBar::removeCurrentSnackBar(this);
    ShownSnackBars::insert(PageSnackBar::error);
    std::weak_ptr<PageContainerSources> sources = m_sources;
    QvSnackBar::showSnackBar(this, {.title = ErrorContent::getErrorTitle(error, m_texts),
                                    .message = ErrorContent::getErrorMessage(error, m_texts),
                                    .duration = 10s,
                                    .key = QStringLiteral("EventSocketSnackBar"),
                                    .showCloseButton = true,
                                    .snackBarCallback = [sources] {
                                        ShownSnackBars::remove(PageSnackBar::error);
                                        if (auto alive = sources.lock()) {
                                            // Tells the session that the hint has been seen; the
                                            // sources may be gone if the window outlived them.
                                            alive->dismissEventSocketHint();
                                        }
                                    }});
}

void QvPageContainer::showOrbilumeInfo(const ConnectedOrbilumeInfo &info)
{
    if (ShownSnackBars::contains(PageSnackBar::orbilumeInfo)
        || ShownSnackBars::contains(PageSnackBar::error)) {
        return;
    }
    // Builds three lines of label and value: address, serial number, firmware version. A missing
    // serial number gives a line ending in ": -".
    const QString message =
        QStringList{m_texts.simple_text_constant_ip_address() + QStringLiteral(": ")
                        + info.connectedAddress,
                    m_texts.simple_text_constant_serial_number() + QStringLiteral(": ")
                        + info.serialNumber.value_or(QStringLiteral("-")),
                    m_texts.dashboard_fw_update_current_version() + QStringLiteral(": ")
                        + info.firmwareVersion}
            .join(QLatin1Char('\n'));
    std::weak_ptr<PageContainerSources> sources = m_sources;
    QvSnackBar::showSnackBar(this, {.title = m_texts.snackbar_connected_orbilume_info_title(),
                                    .message = message,
                                    .duration = 5s,
                                    .key = QStringLiteral("ConnectedOrbilumeInfoSnackBar"),
                                    .showCloseButton = true,
                                    .snackBarCallback = [sources] {
                                        ShownSnackBars::remove(PageSnackBar::orbilumeInfo);
                                        if (auto alive = sources.lock()) {
                                            // Clears the announcement at its source once the
                                            // notice has closed, so later state changes have
                                            // nothing to announce.
                                            alive->resetOrbilumeInfo();
                                        }
                                    }});
    // Marking after the call is early enough: the snack bar is queued only after the current
    // frame, so its callback can't run before this line.
    ShownSnackBars::insert(PageSnackBar::orbilumeInfo);
}

// Waits behind a gateway notice rather than being blocked by it, as only its own kind and an error
// are checked. The closing callback needs no sources, since it just unmarks the kind.
void QvPageContainer::showPlugAndPlayNotice()
{
    if (ShownSnackBars::contains(PageSnackBar::plugAndPlay)
        || ShownSnackBars::contains(PageSnackBar::error)) {
        return;
    }
    QvSnackBar::showSnackBar(
        this, {.title = m_texts.snackbar_exit_PlugAndPlay_Title(),
               .message = m_texts.snackbar_exit_PlugAndPlay_Information(),
               .duration = 10s,
               .key = QStringLiteral("PlugAndPlayInformationSnackBar"),
               .showCloseButton = true,
               .snackBarCallback = [] { ShownSnackBars::remove(PageSnackBar::plugAndPlay); }});
    ShownSnackBars::insert(PageSnackBar::plugAndPlay);
}

void QvPageContainer::resizeEvent(QResizeEvent *event)
{
    const QSize window = QvResponsive::windowSize(this);
    // The default padding depends on the window's size, so it is set again on each resize; a
    // padding given in the options wins.
    m_body->layout()->setContentsMargins(
        m_padding.value_or(QvResponsive::pageContainerPadding(window)));
    if (m_floatingActionButton != nullptr) {
        const QSize size = m_floatingActionButton->sizeHint();
        const int margin = QvFloatingActionButton::margin();
        // Keeps the button in the lower right corner. On a page of 400 by 800, a 56 by 56 button
        // with a margin of 16 lands at x = 400 - 56 - 16 = 328 and y = 728.
        m_floatingActionButton->setGeometry(width() - size.width() - margin,
                                            height() - size.height() - margin, size.width(),
                                            size.height());
    }
    QWidget::resizeEvent(event);
}

void QvPageContainer::paintEvent(QPaintEvent *)
{
    // The theme is read at each paint, so a repaint is enough to pick up a new background colour.
    QPainter(this).fillRect(rect(), qvTheme().scaffoldBackgroundColor);
}

} // namespace orbilume::presentation
