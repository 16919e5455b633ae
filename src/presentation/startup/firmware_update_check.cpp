/*
 * Runs a firmware check through its cubit and turns the outcome into a finish call or the end of
 * the session. A zero timer hands the current state to react(), where the initial state starts
 * check(); later states arrive through the stream. An available or unavailable update goes to the
 * finish callback as true or false, and a failure offers a retry or logout. The two mandatory
 * cases share m_dialogOpen, open a dialog and disconnect after it.
 */
#include "presentation/startup/firmware_update_check.h"

#include "application/firmware/firmware_update_check_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/firmware/mandatory_firmware_update_not_available_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/startup/startup_dialogs.h"
#include "presentation/utils/follow.h"

#include <QTimer>

namespace orbilume::presentation {

using application::FirmwareUpdateCheckState;
using Kind = FirmwareUpdateCheckState::Kind;

FirmwareUpdateCheck::FirmwareUpdateCheck(StartupEnvironment environment,
                                         std::function<void(bool)> finish, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_finish(std::move(finish))
    , m_check(m_environment.firmwareUpdateCheck())
{
    setObjectName(QStringLiteral("FirmwareUpdateCheck"));
    // Followed before the timer fires, so the result of the check it starts is not missed. The
    // timer has this widget as its context and is dropped if the widget goes first.
    m_states = follow(this, m_check->stream(), &FirmwareUpdateCheck::react);
    // After the first frame, like every check of the startup.
    QTimer::singleShot(0, this, [this] { react(m_check->state()); });
}

FirmwareUpdateCheck::~FirmwareUpdateCheck()
{
    m_states.cancel();
    core::detachClose(m_check, QStringLiteral("Closing the firmware check"));
}

void FirmwareUpdateCheck::react(const FirmwareUpdateCheckState &state)
{
    switch (state.kind) {
    case Kind::initial: check(); break;
    case Kind::available: m_finish(true); break;
    case Kind::notAvailable: m_finish(false); break;
    case Kind::mandatoryUpdateNotAvailable:
        if (!m_dialogOpen && state.mandatoryVersion) {
            // Set before the coroutine starts and not cleared afterwards, so a repeated mandatory
            // state cannot stack a second dialog. The optional version is tested above because the
            // call dereferences it.
            m_dialogOpen = true;
            core::detach(showMandatoryNotAvailable(*state.mandatoryVersion),
                         QStringLiteral("Mandatory firmware not on the PC"));
        }
        break;
    case Kind::mandatoryUpdateNotAllowed:
        if (!m_dialogOpen) {
            m_dialogOpen = true;
            core::detach(showNotAllowed(), QStringLiteral("Mandatory firmware update refused"));
        }
        break;
    case Kind::failure:
        // A check that cannot end would leave the session stuck behind the
        // loader: the user repeats it or logs out.
        StartupDialogs::offerRetryOrLogout(this, m_environment, [this] { check(); });
        break;
    case Kind::checking: break;
    }
}

void FirmwareUpdateCheck::check()
{
    // The user is looked up again on each attempt, retries included. Without one, no check is
    // started.
    if (const std::optional<domain::User> user = m_environment.userOrDisconnect()) {
        core::detach(m_check->checkForUpdate(*user),
                     QStringLiteral("Checking for a firmware update"));
    }
}

// The version is taken by value because the coroutine outlives the state reference that react()
// was given.
QCoro::Task<>
FirmwareUpdateCheck::showMandatoryNotAvailable(domain::FirmwareVersion mandatoryVersion)
{
    // The widget can be destroyed while the dialog is open, so the coroutine keeps a guarded
    // pointer and its own copy of the environment.
    QPointer<FirmwareUpdateCheck> self(this);
    const StartupEnvironment environment = m_environment;
    if (QvOverlayHost *host = QvOverlayHost::of(this)) {
        host->hideLoader();
    }
    QvDialogOptions<bool> options;
    options.barrierDismissible = false;
    options.showLoaderOverlay = false;
    auto showing = showQvDialog<bool>(
        QPointer<QWidget>(this),
        [environment, mandatoryVersion] {
            return new MandatoryFirmwareUpdateNotAvailableDialog(*environment.texts,
                                                                 mandatoryVersion);
        },
        options);
    co_await showing;
    // The dialog's result is ignored: however it was closed, the session ends, provided this step
    // still exists.
    if (self) {
        environment.disconnect();
    }
}

QCoro::Task<> FirmwareUpdateCheck::showNotAllowed()
{
    QPointer<FirmwareUpdateCheck> self(this);
    const StartupEnvironment environment = m_environment;
    if (QvOverlayHost *host = QvOverlayHost::of(this)) {
        host->hideLoader();
    }
    const l10n::AppLocalizations &texts = *environment.texts;
    auto showing = StartupDialogs::warning(QPointer<QWidget>(this), texts,
                                           texts.dashboard_fw_update_mandatory_not_allowed_title(),
                                           texts.dashboard_fw_update_mandatory_not_allowed_text());
    // Same ending as the other mandatory case: wait for the warning to close, then disconnect if
    // the step is still there.
    co_await showing;
    if (self) {
        environment.disconnect();
    }
}

} // namespace orbilume::presentation
