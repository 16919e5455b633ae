/*
 * Runs a structure import as a conversation driven by states. A notification that reaches the
 * page, or a direct call to start(), asks the holder to pick files; from then on handle() answers
 * the holder's states with a waiting dialog, a choice, a failure message or the result. A chosen
 * drawing goes back into the holder as a further import, whose states take the same path. The
 * dialogs run as detached coroutines that can outlast the process, so those that go on working
 * after their dialog check a QPointer to the process first.
 */
#include "import_structure_process.h"

#include "import_structure_notification.h"

#include "application/building_structure/building_structure_file_import_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/qv_progress_dialog.h"
#include "presentation/kit/dialogs/qv_selection_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/structure/left_out_room_text.h"
#include "presentation/utils/follow.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

using Kind = application::BuildingStructureFileImportState::Kind;

namespace {

/// Stops a running read, waits for it, then closes the holder.
QCoro::Task<> cancelThenClose(std::shared_ptr<application::BuildingStructureFileImportCubit> holder)
{
    // The holder is taken by value, so the coroutine frame keeps it alive after the process that
    // started this is gone.
    auto cancelling = holder->cancel();
    co_await cancelling;
    auto closing = holder->close();
    co_await closing;
}

/// Shows the waiting dialog until the process closes it.
QCoro::Task<> awaitWaiting(QPointer<QWidget> page, QvBaseDialog *waiting)
{
    auto showing = detail::awaitDialog(page, waiting, false);
    co_await showing;
}

} // namespace

ImportStructureProcess::ImportStructureProcess(
    QWidget *page, std::shared_ptr<application::BuildingStructureFileImportCubit> holder,
    std::shared_ptr<const l10n::AppLocalizations> texts, OnSuccess onSuccess)
    : QObject(page)
    , m_page(page)
    , m_holder(std::move(holder))
    , m_texts(std::move(texts))
    , m_onSuccess(std::move(onSuccess))
{
    m_states = follow(this, m_holder->stream(), &ImportStructureProcess::handle);
    // The filter sees the page's events before the page does, which is how a notification sent to
    // the page ends up here without the page knowing about imports.
    if (page != nullptr) {
        page->installEventFilter(this);
    }
}

ImportStructureProcess::~ImportStructureProcess()
{
    // Cancelled first, so that states emitted while the holder stops and closes no longer reach
    // handle() on an object being destroyed.
    m_states.cancel();
    // A destructor cannot await, so the shutdown runs detached with its own reference to the
    // holder.
    core::detach(cancelThenClose(m_holder), QStringLiteral("closing the structure import"));
}

void ImportStructureProcess::start(const QString &targetId)
{
    core::detach(m_holder->pickFiles(targetId), QStringLiteral("structure import"));
}

bool ImportStructureProcess::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == ImportStructureNotification::eventType()) {
        // Accepting is what stops the notification's way up; returning true below only keeps it
        // from the page's own event handling.
        event->accept();
        start(static_cast<ImportStructureNotification *>(event)->targetId());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// The dialogs are started detached, so this returns at once and the next state can arrive while
// one is still open. Going from loading to reading, for example, closes the first waiting dialog
// and opens another with the new message.
void ImportStructureProcess::handle(const application::BuildingStructureFileImportState &state)
{
    // A waiting dialog ends when the state moves on.
    closeWaiting();
    switch (state.kind) {
    case Kind::initial: break;
    case Kind::loading: showWaiting(m_texts->structure_import_loading_files()); break;
    case Kind::reading: showWaiting(m_texts->structure_import_reading_file()); break;
    // The coroutine takes its own copy of the state, because the reference passed in need not
    // outlive this call while the dialog stays open.
    case Kind::choice: core::detach(showChoice(state), QStringLiteral("choosing a drawing")); break;
    case Kind::success: core::detach(showSuccess(state), QStringLiteral("drawing read")); break;
    case Kind::noFilesFound:
        core::detach(showFailure(m_texts->structure_import_no_files_found()),
                     QStringLiteral("failure"));
        break;
    case Kind::fileNotReadable:
        core::detach(showFailure(m_texts->structure_import_file_not_readable()),
                     QStringLiteral("failure"));
        break;
    case Kind::generalError:
        core::detach(showFailure(m_texts->structure_import_general_error()),
                     QStringLiteral("failure"));
        break;
    }
}

void ImportStructureProcess::showWaiting(const QString &message)
{
    // Without a page or an overlay host there is nowhere to show the wait; the import itself
    // carries on.
    QvOverlayHost *host = m_page ? QvOverlayHost::of(m_page) : nullptr;
    if (!host) {
        return;
    }
    // No buttons, and neither Esc nor a press beside it ends the wait: only
    // the next state does.
    auto *dialog = new QvProgressDialog(message, message);
    dialog->setObjectName(QStringLiteral("StructureImportWaitingDialog"));
    core::detach(awaitWaiting(m_page, dialog), QStringLiteral("waiting"));
    // The order matters: a QCoro task runs at once up to its first suspension, so the dialog is
    // already open here and its route is the topmost one. Read earlier, this would remember
    // whatever lay beneath it.
    m_waiting = host->topRoute();
}

void ImportStructureProcess::closeWaiting()
{
    // The member is cleared before the pop, so a nested call finds nothing left to close. The
    // QPointer is null if the route has already been destroyed, and naming the route leaves other
    // dialogs above or below it alone.
    QPointer<QvRoute> waiting = m_waiting;
    m_waiting = nullptr;
    if (waiting && m_page) {
        if (QvOverlayHost *host = QvOverlayHost::of(m_page)) {
            host->popRoute(waiting);
        }
    }
}

QCoro::Task<> ImportStructureProcess::showFailure(QString message)
{
    // The builder captures its own reference to the texts instead of `this`, and nothing after the
    // await touches a member, so the process may be destroyed while the message is open.
    std::shared_ptr<const l10n::AppLocalizations> texts = m_texts;
    auto showing = showQvDialog<bool>(m_page, [texts, message] {
        return new QvAlertDialog(*texts, QvAlertDialogOptions{
                                             .title = texts->simple_text_constant_warning(),
                                             .text = message,
                                             .icon = AppIcons::warning,
                                             .buttonData = {{}, true},
                                             .secondButtonData = std::nullopt,
                                         });
    });
    co_await showing;
}

QCoro::Task<>
ImportStructureProcess::showChoice(application::BuildingStructureFileImportState state)
{
    std::shared_ptr<const l10n::AppLocalizations> texts = m_texts;
    std::vector<QvSelectionOption<int>> choices;
    for (std::size_t i = 0; i < state.tasks.size(); ++i) {
        // The value of an option is its index in `state.tasks`, so the answer can be mapped back
        // to the task even when two drawings share a name.
        choices.push_back({state.tasks[i]->name(), int(i)});
    }
    // The process may be destroyed while the user is choosing; this turns null in that case.
    QPointer<ImportStructureProcess> self(this);
    QvDialogOptions<int> options;
    options.showLoaderOverlay = false;
    auto choosing = showQvDialog<int>(
        m_page,
        [texts, choices] {
            return new QvSelectionDialog<int>(*texts, texts->simple_text_constant_select_file(),
                                              QString(), choices, QvButtonData<int>{{}, 0});
        },
        std::move(options));
    const std::optional<int> chosen = co_await choosing;
    // No answer leaves the import where it is. The index is checked before use: with three
    // drawings, 0 to 2 are taken and 3 is not. `state` is the coroutine's own copy, so its tasks
    // and parent id are still those the choices were built from.
    if (self && chosen && *chosen >= 0 && std::size_t(*chosen) < state.tasks.size()) {
        core::detach(self->m_holder->import(state.tasks[std::size_t(*chosen)], state.parentId),
                     QStringLiteral("reading the chosen drawing"));
    }
}

QCoro::Task<>
ImportStructureProcess::showSuccess(application::BuildingStructureFileImportState state)
{
    QPointer<ImportStructureProcess> self(this);
    // Warnings come before the handover and are awaited, so `onSuccess` runs once the user has
    // dismissed them. Without warnings it runs straight away.
    if (!state.warnings.isEmpty()) {
        std::shared_ptr<const l10n::AppLocalizations> texts = m_texts;
        auto showing = showQvDialog<bool>(m_page, [texts, warnings = state.warnings,
                                                   result = state.result] {
            auto *items = new QWidget;
            auto *column = new QVBoxLayout(items);
            column->setContentsMargins(0, 0, 0, 0);
            int index = 0;
            for (const application::ImportWarning warning : warnings) {
                Q_UNUSED(warning); // the one warning there is: no rooms
                auto *item = new QWidget;
                // Numbered from zero to keep the names distinct: two warnings give "warningItem_0"
                // and "warningItem_1".
                item->setObjectName(QStringLiteral("warningItem_") + QString::number(index++));
                auto *lines = new QVBoxLayout(item);
                lines->setContentsMargins(0, 0, 0, 0);
                auto *title = new QvLabel(texts->structure_import_warning_no_rooms_title(),
                                          QvTextStyles::semiBold16());
                title->setObjectName(QStringLiteral("warningItemTitle"));
                // With a result the text is worked out from that drawing; without one the general
                // explanation stands in.
                auto *subtitle =
                    new QvLabel(result ? noRoomsExplanation(*result, *texts)
                                       : texts->structure_import_warning_no_rooms_subtitle(),
                                QvTextStyles::regular14());
                subtitle->setObjectName(QStringLiteral("warningItemSubtitle"));
                lines->addWidget(title);
                lines->addSpacing(8);
                lines->addWidget(subtitle);
                column->addWidget(item);
            }
            return new QvAlertDialog(*texts, QvAlertDialogOptions{
                                                 .title = texts->simple_text_constant_warning(),
                                                 .text = texts->structure_import_warning_subtitle(),
                                                 .icon = AppIcons::warning,
                                                 .content = items,
                                                 .buttonData = {{}, true},
                                                 .secondButtonData = std::nullopt,
                                             });
        });
        // The answer is ignored: however the dialog ends, a drawing that was read is still handed
        // over.
        co_await showing;
    }
    // `self` has to be tested first, since `m_page` is a member of the process it guards. Both the
    // result and the building must be there, so `onSuccess` never receives a null pointer.
    if (self && self->m_page && state.result && state.building) {
        self->m_onSuccess(state.result, state.building);
    }
}

} // namespace orbilume::presentation
