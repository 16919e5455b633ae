/*
 * Builds the form for an acceptance protocol, checks it and hands the entries to the dialog that
 * creates the file. Typing in a mandatory field goes through changed, which keeps the field's
 * value and error and updates the create button. The button and Ctrl+Return both lead to
 * createPdf, which checks again, resets the holder and starts openDialog as a detached coroutine.
 * The holder is made for the first creation and reused for later ones; openDialog shares the file
 * through that same holder once the dialog has closed with true.
 */
#include "acceptance_protocol_page.h"

#include "acceptance_protocol_dialog.h"

#include "application/acceptance_protocol/acceptance_protocol_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_input_form_field.h"
#include "presentation/kit/space.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// Runs on while the user works in the dialog, so its parameters are taken by value and live in the
// coroutine frame. The page and the comment field may be deleted during the wait, which the
// QPointers reveal. texts is a plain pointer and must stay valid while the dialog is open.
QCoro::Task<> openDialog(QPointer<AcceptanceProtocolPage> page,
                         QPointer<QvTextInputFormField> comment,
                         const l10n::AppLocalizations *texts,
                         std::shared_ptr<application::AcceptanceProtocolCubit> holder,
                         AcceptanceProtocolEntries entries)
{
    QvDialogOptions<bool> options;
    options.barrierDismissible = false;
    options.showLoaderOverlay = false;
    options.logLabel = QStringLiteral("AcceptanceProtocolDialog");
    auto showing = showQvDialog<bool>(
        QPointer<QWidget>(page.data()),
        [texts, holder, entries] { return new AcceptanceProtocolDialog(*texts, holder, entries); },
        options);
    const std::optional<bool> shared = co_await showing;
    // shared is empty when the dialog closed without a result, as on Cancel. Comparing with true
    // stops for that case and for false alike.
    if (!page || !comment || shared != true) {
        co_return;
    }
    // The share sheet opens at the comment field.
    const QRect origin(comment->mapToGlobal(QPoint(0, 0)), comment->size());
    auto sharing = holder->share(origin);
    co_await sharing;
}

} // namespace

AcceptanceProtocolPage::AcceptanceProtocolPage(std::shared_ptr<PageContainerSources> sources,
                                               QvConnectionErrorDialogs &errorDialogs,
                                               const l10n::AppLocalizations &texts,
                                               HolderFactory makeHolder)
    : m_texts(texts)
    , m_makeHolder(std::move(makeHolder))
{
    setObjectName(QStringLiteral("AcceptanceProtocolRoutePage"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::lg()));

    // The three callbacks capture this and look up the next input only when called. It has to be
    // so: m_engineer.input, for instance, is not created until the following statement.
    auto *reference = mandatoryField(QStringLiteral("AcceptanceProtocolReferenceNumberField"),
                                     texts.acceptance_protocol_page_reference_number(), m_reference,
                                     [this] { m_engineer.input->setFocus(); });
    auto *engineer = mandatoryField(QStringLiteral("AcceptanceProtocolEngineerField"),
                                    texts.acceptance_protocol_page_name_engineer(), m_engineer,
                                    [this] { m_accepter.input->setFocus(); });
    auto *accepter = mandatoryField(QStringLiteral("AcceptanceProtocolAccepterField"),
                                    texts.acceptance_protocol_page_name_accepter(), m_accepter,
                                    [this] { m_comment->setFocus(); });
    m_comment = new QvTextInputFormField(QvTextInputFormField::Options{
        .label = texts.acceptance_protocol_page_comment(),
        .errorText = std::nullopt,
        .onChanged = [this](const QString &text) { m_commentText = text; },
        .onFieldSubmitted = {},
        .autofocus = false,
        .maxLines = std::nullopt,
        .minLines = 5,
    });
    m_comment->setObjectName(QStringLiteral("AcceptanceProtocolCommentField"));
    // Focus set on the form field goes to the inner editor; createPdf uses the same proxy to find
    // out where the focus is.
    m_comment->setFocusProxy(m_comment->textEdit());
    // A multi-line field submits with Ctrl+Return; Return starts a new line.
    m_comment->textEdit()->installEventFilter(this);

    column->addWidget(reference);
    auto *names = new QWidget;
    m_names = new QBoxLayout(QBoxLayout::LeftToRight, names);
    m_names->setContentsMargins(0, 0, 0, 0);
    m_names->setSpacing(Insets::px(Insets::lg()));
    m_names->addWidget(engineer);
    m_names->addWidget(accepter);
    column->addWidget(names);
    column->addWidget(m_comment);
    m_create = new QvTonalButton(texts.acceptance_protocol_page_generate_button());
    m_create->setObjectName(QStringLiteral("AcceptanceProtocolCreateButton"));
    column->addWidget(m_create, 0, Qt::AlignRight);
    column->addStretch();

    auto *appBar = new QvAppBar(QvAppBarOptions{
        .showBackButton = true,
        .title = texts.simple_text_constant_acceptance_protocol(),
    });
    appBar->setObjectName(QStringLiteral("AcceptanceProtocolAppBar"));
    auto *container = new QvPageContainer(
        QvPageContainerOptions{.appBar = appBar, .body = new QvScrollArea(body)},
        std::move(sources), errorDialogs, texts);
    container->setObjectName(QStringLiteral("AcceptanceProtocolContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    // These two need m_create and m_names, so they run after the layout is built. With the fields
    // still empty, the create button starts without a handler.
    refreshButton();
    arrangeNames();
}

AcceptanceProtocolPage::~AcceptanceProtocolPage()
{
    // A page left before any creation never made a holder and has nothing to close.
    if (m_holder) {
        core::detachClose(m_holder, QStringLiteral("Closing the protocol holder"));
    }
}

// Creates the input for one of the page's mandatory fields and stores it in field. The change
// callback keeps a reference to field, so it must be a member of the page and not a local object.
// next runs when the field is submitted and moves the focus on.
QvTextInputFormField *AcceptanceProtocolPage::mandatoryField(const QString &key,
                                                             const QString &label, Field &field,
                                                             std::function<void()> next)
{
    field.input = new QvTextInputFormField(QvTextInputFormField::Options{
        .label = label,
        .errorText = std::nullopt,
        .onChanged = [this, &field](const QString &text) { changed(field, text); },
        .onFieldSubmitted = [next](const QString &) { next(); },
    });
    field.input->setObjectName(key);
    field.input->setFocusProxy(field.input->lineEdit());
    return field.input;
}

void AcceptanceProtocolPage::changed(Field &field, const QString &text)
{
    // Taken as typed: blanks count as filled.
    field.value = text;
    // The error appears once a field is emptied again or createPdf finds it empty, so an untouched
    // form shows none.
    field.error = text.isEmpty() ? std::optional(m_texts.simple_text_constant_required_field())
                                 : std::nullopt;
    field.input->setErrorText(field.error);
    refreshButton();
}

// The comment is optional and does not count here. The handler follows the stored values, so it
// has to be refreshed after each change to them.
void AcceptanceProtocolPage::refreshButton()
{
    const bool complete =
        !m_reference.value.isEmpty() && !m_engineer.value.isEmpty() && !m_accepter.value.isEmpty();
    if (complete) {
        m_create->setOnPressed([this] { createPdf(); });
    } else {
        m_create->setOnPressed({});
    }
}

void AcceptanceProtocolPage::arrangeNames()
{
    // The window's width decides, not the page's own. Changing the direction of the one layout
    // keeps both fields with their text.
    const bool sideBySide = QvResponsive::windowSize(this).width() >= kSideBySideWidth;
    m_names->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void AcceptanceProtocolPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeNames();
}

bool AcceptanceProtocolPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_comment->textEdit() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key_Return is the main key, Key_Enter the one on the keypad.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && key->modifiers().testFlag(Qt::ControlModifier)) {
            createPdf();
            // The key press is consumed, so the editor does not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::shared_ptr<application::AcceptanceProtocolCubit> AcceptanceProtocolPage::holder()
{
    // Made on first use, so opening the page alone creates no holder.
    if (!m_holder) {
        m_holder = m_makeHolder();
    }
    return m_holder;
}

void AcceptanceProtocolPage::createPdf()
{
    // The comment field belongs in this list because Ctrl+Return is pressed there, with the focus
    // still in its editor.
    for (QvTextInputFormField *field :
         {m_reference.input, m_engineer.input, m_accepter.input, m_comment}) {
        if (QWidget *focused = field->focusProxy(); focused && focused->hasFocus()) {
            focused->clearFocus();
        }
    }
    bool missing = false;
    // The loop does not stop at the first gap: with only the reference filled in, both name fields
    // get their error. The check is needed although the button has a handler only for a complete
    // form, since Ctrl+Return does not pass through the button.
    for (Field *field : {&m_reference, &m_engineer, &m_accepter}) {
        field->error = field->value.isEmpty()
                           ? std::optional(m_texts.simple_text_constant_required_field())
                           : std::nullopt;
        field->input->setErrorText(field->error);
        missing = missing || field->value.isEmpty();
    }
    if (missing) {
        return;
    }
    const auto protocol = holder();
    // Must come before the dialog is built: the dialog starts a creation when it finds the initial
    // state, and the reused holder may still carry the outcome of an earlier run.
    protocol->resetState();
    // The entries are copies of the current values, so later typing does not reach a dialog that
    // is already open.
    core::detach(openDialog(this, m_comment, &m_texts, protocol,
                            AcceptanceProtocolEntries{.name = m_reference.value,
                                                      .engineer = m_engineer.value,
                                                      .accepter = m_accepter.value,
                                                      .comment = m_commentText}),
                 QStringLiteral("Acceptance protocol dialog"));
}

} // namespace orbilume::presentation
