/*
 * Builds the page for saving and loading templates and shows the dialogs its TemplateCubit asks
 * for. The two tiles only start work on the holder; the outcome comes back as a state to react().
 * Loading thus takes two rounds: chooseTemplate() leads to a `choice` state with a path and a
 * name, and the confirmation dialog then loads that path or resets the holder. An `error` state
 * opens an alert.
 */
#include "template_page.h"

#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/follow.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using Kind = application::TemplateState::Kind;

TemplatePage::TemplatePage(AdminPageFrame frame,
                           std::shared_ptr<application::TemplateCubit> templates)
    : m_frame(std::move(frame))
    , m_templates(std::move(templates))
{
    setObjectName(QStringLiteral("TemplateRoutePage"));
    const l10n::AppLocalizations &texts = *m_frame.texts;
    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .onBack = AdminPageFrame::popOf(this),
        .title = texts.templates_title(),
    });
    appBar->setObjectName(QStringLiteral("TemplateKeys.appBar"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // The page padding is the only side margin, as on every page.
    const int margin = Insets::px(Insets::xl());
    column->setContentsMargins(0, margin, 0, margin);
    column->setSpacing(0);
    // A copy of the title goes into the button's lambda, because it is used again at each press as
    // the argument of saveTemplate(), long after the constructor has returned.
    const QString saveTitle = texts.template_save_title();
    column->addWidget(AdminPageFrame::actionTile(
        saveTitle, texts.template_save_text(), AppIcons::backupDownload,
        QStringLiteral("TemplateKeys.save"), texts.simple_text_constant_save(), [this, saveTitle] {
            core::detach(m_templates->saveTemplate(saveTitle), QStringLiteral("Saving a template"));
        }));
    column->addSpacing(Insets::px(Insets::xxl()));
    column->addWidget(AdminPageFrame::actionTile(
        texts.template_load_title(), texts.template_load_text(), AppIcons::backupUpload,
        QStringLiteral("TemplateKeys.load"), texts.simple_text_constant_select(), [this] {
            core::detach(m_templates->chooseTemplate(), QStringLiteral("Choosing a template"));
        }));
    column->addStretch();
    m_frame.build(this, QStringLiteral("TemplateKeys.page"), appBar, body);

    // Subscribed last, when the page has been built and can carry a dialog.
    m_states = follow(this, m_templates->stream(), &TemplatePage::react);
}

TemplatePage::~TemplatePage()
{
    // Cancelled before the close, so that closing the holder cannot open a dialog on a page that
    // is being destroyed.
    m_states.cancel();
    core::detachClose(m_templates, QStringLiteral("Closing the templates"));
}

void TemplatePage::react(const application::TemplateState &state)
{
    switch (state.kind) {
    case Kind::choice:
        // The dialog runs detached, as react() is a plain function and cannot wait for the answer.
        core::detach(confirmChoice(state.path, state.name), QStringLiteral("Template chosen"));
        break;
    case Kind::error: core::detach(showError(), QStringLiteral("Template failed")); break;
    case Kind::initial: break;
    }
}

// Both strings are taken by value: they come from a state passed by reference, which may be gone
// while the dialog is still open.
QCoro::Task<> TemplatePage::confirmChoice(QString path, QString name)
{
    const l10n::AppLocalizations &texts = *m_frame.texts;
    // The callbacks below hold the holder itself and not the page, so they do not depend on the
    // page being there when a button is pressed.
    const auto templates = m_templates;
    QvDialogOptions<bool> show;
    // The template is applied under the loading overlay.
    show.onConfirm = [templates, path] { return templates->loadTemplate(path); };
    // Cancelling drops the choice by resetting the holder. The lambda has no wait, so its capture
    // is read while the lambda still exists; with a wait before that, `templates` would have to be
    // copied into the body first, as captures belong to the lambda and not to the coroutine.
    show.onCancel = [templates]() -> QCoro::Task<> {
        templates->reset();
        co_return;
    };
    auto asking = showQvDialog<bool>(
        QPointer<QWidget>(this),
        [&texts, name] {
            QvBaseDialog *dialog =
                makeQvConfirmationDialog(texts, texts.template_load_title(), name);
            dialog->setObjectName(QStringLiteral("TemplateChoiceDialog"));
            return dialog;
        },
        show);
    // The answer is not read, because confirming and cancelling do their work in the two
    // callbacks.
    co_await asking;
}

QCoro::Task<> TemplatePage::showError()
{
    const l10n::AppLocalizations &texts = *m_frame.texts;
    QvAlertDialogOptions options;
    options.title = texts.simple_text_constant_error_occurred();
    options.text = texts.structure_import_file_not_readable();
    options.icon = AppIcons::warning;
    auto showing = showQvDialog<bool>(QPointer<QWidget>(this), [&texts, options] {
        auto *dialog = new QvAlertDialog(texts, options);
        dialog->setObjectName(QStringLiteral("TemplateErrorDialog"));
        return dialog;
    });
    // Nothing follows the wait, so the page may go away while the alert is open and needs no check
    // here.
    co_await showing;
}

} // namespace orbilume::presentation
