/*
 * Runs the naming, delete and failure dialogs as coroutines. The naming dialog loops through
 * dialog, write and failure notice until a write succeeds or the dialog ends without a name. The
 * threshold switch variant only words its question and hands over to showDeleteConfirmation, while
 * showWriteFailure serves both the naming loop and reportingFailure. The context is a QPointer
 * that is tested again after an await, because the widget can be destroyed while a dialog is open
 * or a write is running.
 */
#include "automation_dialogs.h"

#include "core/detach.h"
#include "core/lifetime.h"
#include "core/qv_logger.h"
#include "domain/name.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/naming_dialog.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"

#include <memory>

namespace orbilume::presentation {

namespace {

// Hands the running deletion to detach and finishes at once, so the task that the dialog gets from
// onConfirm does not last as long as the deletion. A later failure of the deletion therefore does
// not come back to showDeleteConfirmation.
QCoro::Task<> startDeletion(std::function<QCoro::Task<>()> deletion)
{
    core::detach(deletion(), QStringLiteral("automation delete"));
    co_return;
}

} // namespace

QCoro::Task<> showAutomationNamingDialog(QPointer<QWidget> context,
                                         const l10n::AppLocalizations &texts,
                                         AutomationNamingRequest request)
{
    // The set passed as second argument is ignored, so a duplicate name is not turned down here.
    const NameValidator validator = [](const QString &name, const core::OrderedSet<QString> &) {
        return domain::Name::validate(name);
    };
    // The name of a refused write, offered again.
    std::optional<QString> retry;
    while (context) {
        // Shared with onResult and new in each round. It stays empty until a name is confirmed,
        // which tells a refused write from a failure before any name was given.
        auto typed = std::make_shared<std::optional<QString>>();
        auto builder = [&texts, request, validator, retry] {
            return new QvValueDialog<QString>(
                texts, request.title, request.text,
                [&texts, validator, retry](QvValueDialog<QString> &holder) {
                    auto *content = new NamingContent(texts, holder, validator, retry, {});
                    // A name the gateway refused was valid: it can be sent again.
                    holder.setValue(retry);
                    return content;
                },
                QvButtonData<QString>{texts.simple_text_constant_confirm(), std::nullopt});
        };
        QvDialogOptions<QString> options;
        // Copied, not moved, out of the request: the next round needs the function again.
        auto write = request.write;
        options.onResult = [write, typed](QString name) {
            *typed = name;
            return write(std::move(name));
        };
        // The failure is only noted in the handler, since C++ does not allow co_await inside a
        // catch block; the notice follows below.
        bool failed = false;
        try {
            auto showing = showQvDialog<QString>(context, std::move(builder), std::move(options));
            co_await showing;
        } catch (const core::ObjectReleasedError &) {
            // A released object is not treated as a refused write: the loop ends without log entry
            // or notice.
            co_return;
        } catch (const std::exception &error) {
            core::QvLogger::instance().logData(
                QStringLiteral("Storing the name failed: %1").arg(QString::fromUtf8(error.what())),
                core::LogLevel::warning);
            failed = true;
        }
        // Goes on only if a confirmed name could not be stored and the widget still exists. If
        // writing "Hall" throws, typed holds "Hall", the notice is shown, and the next round
        // starts with retry set to "Hall"; if that write succeeds, failed stays false and the loop
        // ends here.
        if (!failed || !*typed || !context) {
            co_return;
        }
        auto reporting = showWriteFailure(context, texts);
        co_await reporting;
        retry = *typed;
    }
}

QCoro::Task<> showDeleteConfirmation(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                     QString title, QString text,
                                     std::function<QCoro::Task<>()> deletion,
                                     std::function<void()> leave)
{
    auto builder = [&texts, title, text] { return makeQvConfirmationDialog(texts, title, text); };
    QvDialogOptions<bool> options;
    options.onConfirm = [deletion] { return startDeletion(deletion); };
    auto showing = showQvDialog<bool>(context, std::move(builder), std::move(options));
    const std::optional<bool> result = co_await showing;
    // A dialog closed without an answer gives no value and counts as a refusal.
    const bool confirmed = result.value_or(false);
    // By now the deletion has been started, so a destroyed context or an empty leave skips only
    // the leaving, not the deletion.
    if (confirmed && context && leave) {
        leave();
    }
}

// Not a coroutine itself: it builds the texts at once and returns the task of
// showDeleteConfirmation. The switches are used only for their number, so deletion must already
// know what to delete.
QCoro::Task<> showDeleteThresholdSwitchDialog(QPointer<QWidget> context,
                                              const l10n::AppLocalizations &texts,
                                              core::OrderedSet<domain::ThresholdSwitch> switches,
                                              std::function<QCoro::Task<>()> deletion,
                                              std::function<void()> leave)
{
    const qint64 count = qint64(switches.size());
    return showDeleteConfirmation(context, texts, texts.delete_threshold_switch_dialog_title(count),
                                  texts.delete_threshold_switch_dialog_text(count),
                                  std::move(deletion), std::move(leave));
}

QCoro::Task<> showWriteFailure(QPointer<QWidget> context, const l10n::AppLocalizations &texts)
{
    // The texts live as long as the screens that ask.
    if (!context) {
        co_return;
    }
    auto builder = [&texts] {
        auto *dialog = new QvAlertDialog(
            texts, QvAlertDialogOptions{.title = texts.error_dialog_title_unknown_error(),
                                        .text = texts.error_dialog_info_unknown_error(),
                                        .icon = AppIcons::warning,
                                        .content = nullptr,
                                        .buttonData = {},
                                        .secondButtonData = std::nullopt});
        dialog->setObjectName(QStringLiteral("WriteFailedDialog"));
        return dialog;
    };
    auto showing = showQvDialog<bool>(context, std::move(builder));
    co_await showing;
}

QCoro::Task<> reportingFailure(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                               QString what, QCoro::Task<> write)
{
    // Carries the failure out of the handler, where co_await is not allowed.
    bool failed = false;
    try {
        co_await write;
    } catch (const core::ObjectReleasedError &) {
        co_return;
    } catch (const std::exception &error) {
        // Both values go into one arg call, so a "%2" inside what is not taken for a placeholder.
        // With "Rename" and "timeout" the entry reads "Rename failed: timeout". It is written even
        // if the context is gone; only the notice needs the widget.
        core::QvLogger::instance().logData(
            QStringLiteral("%1 failed: %2").arg(what, QString::fromUtf8(error.what())),
            core::LogLevel::warning);
        failed = true;
    }
    if (failed && context) {
        auto reporting = showWriteFailure(context, texts);
        co_await reporting;
    }
}

} // namespace orbilume::presentation
