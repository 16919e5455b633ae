/*
 * Shows the warning alerts shared by the startup steps and turns the pressed button into the next
 * action. offerRetryOrLogout() is the entry for plain callers: it clears the loader and starts
 * askRetryOrLogout() detached, which waits for retryOrLogout() and then repeats the step or ends
 * the session. warning() only waits until its alert is closed and leaves what follows to the
 * caller.
 */
#include "presentation/startup/startup_dialogs.h"

#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_overlay_host.h"

namespace orbilume::presentation {

// A coroutine keeps a reference parameter as a reference, so `texts` must outlive the dialog. The
// title and text are taken by value and live in the coroutine itself.
QCoro::Task<bool> StartupDialogs::retryOrLogout(QPointer<QWidget> context,
                                                const l10n::AppLocalizations &texts, QString title,
                                                QString text)
{
    QvAlertDialogOptions options;
    options.title = title;
    options.text = text;
    options.icon = AppIcons::warning;
    // The second value of each button is the dialog's answer: false for logging out here, true for
    // repeating below.
    options.buttonData = {texts.simple_text_constant_logout(), false};
    options.secondButtonData = QvButtonData<bool>{texts.simple_text_constant_retry(), true};
    QvDialogOptions<bool> show;
    show.barrierDismissible = false;
    show.showLoaderOverlay = false;
    auto showing = showQvDialog<bool>(
        context, [&texts, options] { return new QvAlertDialog(texts, options); }, show);
    const std::optional<bool> retry = co_await showing;
    // A dialog that ends without an answer counts as false, the same as choosing to log out.
    co_return retry.value_or(false);
}

void StartupDialogs::offerRetryOrLogout(QWidget *element, StartupEnvironment environment,
                                        std::function<void()> retry)
{
    if (QvOverlayHost *host = QvOverlayHost::of(element)) {
        host->hideLoader();
    }
    core::detach(askRetryOrLogout(element, std::move(environment), std::move(retry)),
                 QStringLiteral("A failed startup step"));
}

QCoro::Task<> StartupDialogs::askRetryOrLogout(QPointer<QWidget> element,
                                               StartupEnvironment environment,
                                               std::function<void()> retry)
{
    const l10n::AppLocalizations &texts = *environment.texts;
    auto asking = retryOrLogout(element, texts, texts.error_dialog_title_unknown_error(),
                                texts.error_dialog_info_unknown_error());
    const bool repeat = co_await asking;
    // With the element gone neither action runs. The retry may hold a bare pointer to it, as in
    // PasswordUpdateCheck, and the session is not ended on behalf of a step that no longer stands.
    if (!element) {
        co_return;
    }
    repeat ? retry() : environment.disconnect();
}

// The answer is dropped, so the end of the task only tells that the alert has closed.
// MigrationProcess waits for it before it ends the session.
QCoro::Task<> StartupDialogs::warning(QPointer<QWidget> context,
                                      const l10n::AppLocalizations &texts, QString title,
                                      QString text, std::optional<QString> buttonText)
{
    QvAlertDialogOptions options;
    options.title = title;
    options.text = text;
    options.icon = AppIcons::warning;
    options.buttonData = {buttonText, true};
    QvDialogOptions<bool> show;
    show.barrierDismissible = false;
    show.showLoaderOverlay = false;
    auto showing = showQvDialog<bool>(
        context, [&texts, options] { return new QvAlertDialog(texts, options); }, show);
    co_await showing;
}

} // namespace orbilume::presentation
