/*
 * Takes a firmware update from the offer to the progress dialog. The cubit's state drives it
 * through react(): the initial state requests an offer, the offer opens the question, and a
 * started update opens the progress dialog. Accepting calls startUpdate(), whose effect comes back
 * as a state on the same stream. Declining finishes the step, or ends the session when the update
 * is mandatory. One flag per dialog keeps repeated states from opening it twice.
 */
#include "presentation/startup/firmware_update_dialog.h"

#include "application/firmware/firmware_update_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/firmware/firmware_perform_update_dialog.h"
#include "presentation/firmware/firmware_update_question_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/startup/startup_dialogs.h"
#include "presentation/utils/follow.h"

#include <QTimer>

namespace orbilume::presentation {

using application::FirmwareUpdateState;
using Kind = FirmwareUpdateState::Kind;

FirmwareUpdateDialog::FirmwareUpdateDialog(StartupEnvironment environment,
                                           std::function<void()> finish, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_finish(std::move(finish))
    , m_update(m_environment.firmwareUpdate())
{
    setObjectName(QStringLiteral("FirmwareUpdateDialog"));
    m_states = follow(this, m_update->stream(), &FirmwareUpdateDialog::react);
    QTimer::singleShot(0, this, [this] { react(m_update->state()); });
}

FirmwareUpdateDialog::~FirmwareUpdateDialog()
{
    // Cancelled first, so that closing the cubit cannot reach react() during destruction.
    m_states.cancel();
    // A running update keeps its holder through the progress dialog.
    core::detachClose(m_update, QStringLiteral("Closing the firmware update"));
}

void FirmwareUpdateDialog::react(const FirmwareUpdateState &state)
{
    switch (state.kind) {
    case Kind::initial: askUser(); break;
    case Kind::askUserForUpdate:
        if (!m_questionOpen) {
            m_questionOpen = true;
            core::detach(askForUpdate(state), QStringLiteral("Firmware update question"));
        }
        break;
    case Kind::started:
        if (!m_progressOpen) {
            // Stays set from here on: another started state opens no second dialog, and the
            // failure case below no longer offers a retry from this element.
            m_progressOpen = true;
            core::detach(showProgress(), QStringLiteral("Firmware update progress"));
        }
        break;
    case Kind::failure:
        // No firmware to offer: the user repeats the question or logs out.
        if (!m_progressOpen) {
            StartupDialogs::offerRetryOrLogout(this, m_environment, [this] { askUser(); });
        }
        break;
    default: break;
    }
}

void FirmwareUpdateDialog::askUser()
{
    core::detach(m_update->askUserForUpdate(), QStringLiteral("Asking for the firmware update"));
}

// The state is passed by value because its mandatory flag is read after the wait, when the
// reference held by react() may be gone.
QCoro::Task<> FirmwareUpdateDialog::askForUpdate(FirmwareUpdateState state)
{
    QPointer<FirmwareUpdateDialog> self(this);
    const StartupEnvironment environment = m_environment;
    if (QvOverlayHost *host = QvOverlayHost::of(this)) {
        host->hideLoader();
    }
    const std::optional<domain::User> user = environment.loggedInUser();
    // Without a user, or with one who is not an administrator, there is no question and the step
    // finishes. The empty case is tested first because role() needs a user.
    if (!user || user->role() != domain::UserRole::admin) {
        m_finish();
        co_return;
    }
    QvDialogOptions<bool> options;
    options.barrierDismissible = false;
    options.showLoaderOverlay = false;
    auto showing = showQvDialog<bool>(
        QPointer<QWidget>(this),
        [environment, state] {
            // A version missing from the state becomes a default-constructed one, as dereferencing
            // an empty optional would be undefined behaviour.
            return new FirmwareUpdateQuestionDialog(
                *environment.texts, state.mandatory,
                state.currentVersion.value_or(domain::FirmwareVersion()),
                state.updateVersion.value_or(domain::FirmwareVersion()));
        },
        options);
    const std::optional<bool> update = co_await showing;
    // Must come before any member is touched, since the widget may have been destroyed during the
    // wait.
    if (!self) {
        co_return;
    }
    // Released before the answer is acted on, so a later offer can open the question again.
    m_questionOpen = false;
    // A dialog closed without a result counts as a refusal: nullopt becomes false, which
    // disconnects for a mandatory update and finishes for an optional one.
    if (update.value_or(false)) {
        m_update->startUpdate();
    } else if (state.mandatory) {
        environment.disconnect();
    } else {
        // The startup view may replace this element right away: nothing after it.
        m_finish();
    }
}

QCoro::Task<> FirmwareUpdateDialog::showProgress()
{
    const StartupEnvironment environment = m_environment;
    // The coroutine and the dialog factory each hold the cubit through a shared pointer, so it
    // outlives this element if the element goes first. Nothing of the element is used after the
    // wait, which is why there is no guard here.
    auto update = m_update;
    QvDialogOptions<bool> options;
    options.barrierDismissible = false;
    options.showLoaderOverlay = false;
    auto showing = showQvDialog<bool>(
        QPointer<QWidget>(this),
        [environment, update] {
            return new FirmwarePerformUpdateDialog(*environment.texts, update, *environment.clock,
                                                   environment.disconnect);
        },
        options);
    co_await showing;
}

} // namespace orbilume::presentation
