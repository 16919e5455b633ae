/*
 * Shows the menu entry that switches the monitoring on or off, and the dialogs that go with it. A
 * new state first goes to `render`, which rebuilds the entry, and then to `react`, which opens the
 * progress or replaces it with the outcome. An activation runs while the menu is open and reports
 * through these subscriptions. A deactivation cancels them, closes the menu and goes on in a free
 * coroutine that needs only the cubit, the page and the texts.
 */
#include "monitoring_cloud_entry.h"

#include "application/monitoring_cloud/monitoring_cloud_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/qv_progress_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_context_menu.h"
#include "presentation/utils/follow.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

using State = application::MonitoringCloudState;

// What an outcome dialog shows; `key` becomes its object name.
struct Outcome
{
    QString key;
    AppIcons icon;
    QString title;
    QString text;
};

std::optional<Outcome> outcomeOf(State state, const l10n::AppLocalizations &texts)
{
    switch (state) {
    case State::active:
        return Outcome{
            QStringLiteral("MonitoringCloudConnectedDialog"), AppIcons::checkCircle,
            texts.simple_text_constant_monitoring_cloud_connection_successful_title(),
            texts.simple_text_constant_monitoring_cloud_connection_successful_sub_title()};
    case State::alreadyRegistered:
        return Outcome{QStringLiteral("MonitoringCloudAlreadyRegisteredDialog"), AppIcons::warning,
                       texts.simple_text_constant_monitoring_cloud_already_registered_title(),
                       texts.simple_text_constant_monitoring_cloud_already_registered_sub_title()};
    case State::error:
        return Outcome{QStringLiteral("MonitoringCloudFailedDialog"), AppIcons::warning,
                       texts.simple_text_constant_monitoring_cloud_not_connectable_title(),
                       texts.simple_text_constant_monitoring_cloud_not_connectable_sub_title()};
    case State::inactive:
        return Outcome{QStringLiteral("MonitoringCloudDeactivatedDialog"), AppIcons::checkCircle,
                       texts.simple_text_constant_monitoring_cloud_deactivated_title(),
                       texts.simple_text_constant_monitoring_cloud_deactivated_sub_title()};
    // Not finished or not begun, so there is no outcome. Without a `default`, a compiler can warn
    // when a new state is not handled here.
    case State::activating:
    case State::notRegistered: break;
    }
    return std::nullopt;
}

QvDialogOptions<bool> unblocked()
{
    QvDialogOptions<bool> options;
    options.showLoaderOverlay = false;
    return options;
}

// The dialog is built by the caller, who can name it and keep a pointer to it before it shows. The
// factory only hands that one instance over, so it suits a single showing.
QCoro::Task<> showDialog(QPointer<QWidget> context, QvBaseDialog *dialog)
{
    auto showing = showQvDialog<bool>(
        std::move(context), [dialog] { return dialog; }, unblocked());
    co_await showing;
}

// `outcome` is a copy because the coroutine runs detached and outlasts the caller's local value.
// `texts` is only referenced and must outlive the dialog.
QCoro::Task<> showOutcome(QPointer<QWidget> context, Outcome outcome,
                          const l10n::AppLocalizations &texts)
{
    QvAlertDialogOptions options;
    options.title = outcome.title;
    options.text = outcome.text;
    options.icon = outcome.icon;
    auto *dialog = new QvAlertDialog(texts, options);
    dialog->setObjectName(outcome.key);
    auto showing = showDialog(std::move(context), dialog);
    co_await showing;
}

} // namespace

MonitoringCloudEntry::MonitoringCloudEntry(std::shared_ptr<application::MonitoringCloudCubit> cubit,
                                           QPointer<QWidget> page, std::function<void()> closeMenu,
                                           const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_page(std::move(page))
    , m_closeMenu(std::move(closeMenu))
    , m_texts(texts)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    // The present state is drawn but not passed to `react`: opening the menu on an active gateway
    // shows no success dialog, only a later change does.
    render(m_cubit->state());
    // The entry is drawn anew before the dialogs of the state open.
    m_states = follow(this, m_cubit->stream(), &MonitoringCloudEntry::render);
    m_reactions = follow(this, m_cubit->stream(), &MonitoringCloudEntry::react);
}

MonitoringCloudEntry::~MonitoringCloudEntry()
{
    // The progress of an activation belongs to the open menu.
    closeProgress();
}

void MonitoringCloudEntry::render(State state)
{
    // Null on the first call, which `delete` accepts. Deleting the old entry also takes it out of
    // the layout.
    delete m_entry;
    // `active` and `alreadyRegistered` offer the deactivation, `activating` shows the same label
    // without an action, and `inactive`, `notRegistered` and `error` offer the activation.
    const bool deactivates =
        state == State::activating || state == State::active || state == State::alreadyRegistered;
    std::function<void()> onTap;
    auto cubit = m_cubit;
    if (!deactivates) {
        onTap = [cubit] {
            core::detach(cubit->activateMonitoring(), QStringLiteral("monitoring activation"));
        };
    } else if (state != State::activating) {
        auto page = m_page;
        auto close = m_closeMenu;
        // Using `m_texts` inside the lambda would capture `this`; the pointer leads straight to
        // the texts, which do not depend on the entry.
        const l10n::AppLocalizations *texts = &m_texts;
        QPointer<MonitoringCloudEntry> self(this);
        onTap = [self, cubit, page, close, texts] {
            // The menu is closing: its dialogs for new states end here, the
            // deactivation shows its own outcome.
            if (self) {
                self->m_states.cancel();
                self->m_reactions.cancel();
            }
            // The callback may be empty, and calling an empty `std::function` throws.
            if (close) {
                close();
            }
            core::detach(deactivateMonitoringCloud(cubit, page, *texts),
                         QStringLiteral("monitoring deactivation"));
        };
    }
    m_entry = new QvContextMenuEntry({
        .key = deactivates ? QStringLiteral("DeactivateMonitoringCloudButton")
                           : QStringLiteral("ActivateMonitoringCloudButton"),
        .label = deactivates ? m_texts.simple_text_constant_deactivate_monitoring_cloud()
                             : m_texts.simple_text_constant_activate_monitoring_cloud(),
        .icon = AppIcons::monitoringCloud,
        .onTap = std::move(onTap),
    });
    m_column->addWidget(m_entry);
}

// A successful activation passes through here twice: `activating` opens the progress, then
// `active` closes it and opens the connected dialog.
void MonitoringCloudEntry::react(State state)
{
    if (state == State::notRegistered) {
        // An open progress stays open.
        return;
    }
    if (state == State::activating) {
        // A repeated `activating` replaces the open progress, so there are never two at once.
        closeProgress();
        auto *progress = new QvProgressDialog(
            m_texts.simple_text_constant_monitoring_cloud_connection_process_title(), QString(),
            m_texts.simple_text_constant_monitoring_cloud_connection_process_sub_title());
        progress->setObjectName(QStringLiteral("MonitoringCloudProgressDialog"));
        // Kept as a guarded pointer: it turns null by itself if the dialog is destroyed earlier.
        m_progress = progress;
        core::detach(showDialog(QPointer<QWidget>(this), progress),
                     QStringLiteral("monitoring progress"));
        return;
    }
    closeProgress();
    if (const auto outcome = outcomeOf(state, m_texts)) {
        core::detach(showOutcome(QPointer<QWidget>(this), *outcome, m_texts),
                     QStringLiteral("monitoring outcome"));
    }
}

void MonitoringCloudEntry::closeProgress()
{
    // Only the progress itself: a progress dismissed by a tap beside it
    // leaves the menu open.
    if (m_progress) {
        QvOverlayHost::popRouteOf(m_progress);
    }
    // Forgets the dialog whether or not it is destroyed yet, so a second call, such as the one
    // from the destructor, finds nothing to close.
    m_progress.clear();
}

// The shared pointer keeps the cubit alive after the menu and its entry are gone. The page is
// guarded because it too can disappear before the gateway answers.
QCoro::Task<> deactivateMonitoringCloud(std::shared_ptr<application::MonitoringCloudCubit> cubit,
                                        QPointer<QWidget> page, const l10n::AppLocalizations &texts)
{
    auto deactivating = cubit->deactivateMonitoring();
    co_await deactivating;
    // Judged by the state after the wait, and anything but `inactive` counts as a failure: a
    // gateway still `active` gets the failure dialog, not the connected one.
    const std::optional<Outcome> outcome =
        outcomeOf(cubit->state() == State::inactive ? State::inactive : State::error, texts);
    // An outcome exists for both states chosen above, so in effect this asks whether the page is
    // still there.
    if (page && outcome) {
        auto showing = showOutcome(page, *outcome, texts);
        co_await showing;
    }
}

} // namespace orbilume::presentation
