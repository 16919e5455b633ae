/*
 * Holds the login form and its flow; subclasses supply the address and decide where messages
 * appear. The constructor makes the two text fields, and the subclass then calls build once, which
 * adds the remember row and the connect button and subscribes to the connection states. A login
 * runs from connectCallback through sendLogin to the sources, and its outcome comes back through
 * react. The remember flag lives in the sources, with the check box as its view.
 */
#include "presentation/connection/login_dialog.h"

#include "core/detach.h"
#include "domain/orbilume_system/connection_constants.h"
#include "l10n/app_localizations.h"
#include "presentation/connection/connect_button.h"
#include "presentation/connection/login_sources.h"
#include "presentation/connection/remember_password_text.h"
#include "presentation/kit/qv_check_box.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/text_input_formatter.h"
#include "presentation/utils/follow.h"

#include <QGridLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// Greatest text length for both the user name and the password.
constexpr int kMaxTextLength = 40;
constexpr int kRememberGap = 12;

} // namespace

// The certificate question gets the member m_sources, as the parameter has been moved from by
// then. Its callback calls a pure virtual method, so it may run only once the subclass's
// constructor body has begun. The texts are kept by reference and must outlive the dialog.
LoginDialog::LoginDialog(std::shared_ptr<LoginSources> sources, const l10n::AppLocalizations &texts,
                         QvBaseDialogOptions frame, const QString &keyPrefix)
    : QvBaseDialog(std::move(frame))
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_keyPrefix(keyPrefix)
    , m_certificateQuestion(this, m_sources, texts,
                            [this](const LoginMessages &messages) { showMessages(messages); })
{
    QvTextFieldOptions userNameOptions;
    userNameOptions.maxLength = kMaxTextLength;
    userNameOptions.hintText = texts.simple_text_constant_username();
    userNameOptions.inputFormatters = {InputFormatters::usernameFormatter()};
    userNameOptions.onSubmitted = [this](const QString &) { m_password->lineEdit()->setFocus(); };
    m_userName = new QvTextInputField(userNameOptions);
    // The prefix keeps the names of the two dialogs apart, for example
    // "InsertPasswordDialogUsernameInputField".
    m_userName->setObjectName(keyPrefix + QStringLiteral("UsernameInputField"));
    m_userName->setText(domain::ConnectionConstants::defaultUsername());

    QvTextFieldOptions passwordOptions;
    passwordOptions.maxLength = kMaxTextLength;
    passwordOptions.hintText = texts.simple_text_constant_password();
    passwordOptions.onSubmitted = [this](const QString &) { connectCallback(); };
    m_password = new QvPasswordInputField(passwordOptions);
    m_password->setObjectName(keyPrefix + QStringLiteral("PasswordInputField"));
}

void LoginDialog::build(QWidget *first)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::sm()));
    if (first) {
        column->addWidget(first);
    }
    column->addWidget(m_userName);
    column->addWidget(m_password);

    // Columns of row 0: check box, fixed gap, text, stretch, and the connect button when it fits.
    // Otherwise the button takes row 1.
    m_rememberRow = new QGridLayout;
    m_rememberRow->setContentsMargins(0, 0, 0, 0);
    m_rememberRow->setHorizontalSpacing(0);
    m_rememberRow->setVerticalSpacing(Insets::px(Insets::sm()));
    m_rememberText = new RememberPasswordText(m_texts, m_sources->passwordsPersist());
    setRememberFlag(m_sources->savePassword());
    m_rememberRow->addItem(new QSpacerItem(kRememberGap, 0, QSizePolicy::Fixed), 0, 1);
    m_rememberRow->addWidget(m_rememberText, 0, 2);
    m_rememberRow->setColumnStretch(3, 1);
    m_connect = new ConnectButton(m_sources, m_texts, [this] { connectCallback(); });
    placeConnectButton();
    column->addLayout(m_rememberRow);
    setContent(content);

    // Comes last, when the widgets that a state change may touch exist. The subscription is held
    // in m_states.
    m_states = follow(this, m_sources->connectionStates(), &LoginDialog::react);
}

// An authorized state closes the dialog and goes no further; other states go to the certificate
// question, which reports messages through the callback from the constructor.
void LoginDialog::react(const application::OrbilumeConnectionState &state)
{
    if (state.kind() == application::OrbilumeConnectionState::Kind::authorized) {
        close(this);
        return;
    }
    m_certificateQuestion.follow(state);
}

// The key is taken by value because the coroutine may outlast the caller's string. When nothing is
// stored, the user name stays as it is in either case.
QCoro::Task<> LoginDialog::lookUp(QString key, bool emptyWhenNone)
{
    QPointer<LoginDialog> self(this);
    const int lookup = ++m_lookup;
    auto reading = m_sources->getCredentialsForKey(key);
    const std::optional<domain::UserCredentials> stored = co_await reading;
    if (!self || lookup != m_lookup) {
        co_return;
    }
    if (stored) {
        m_userName->setText(stored->username);
        m_password->setText(stored->password);
        setRememberFlag(true);
    } else if (emptyWhenNone) {
        m_password->setText({});
        setRememberFlag(false);
    }
}

void LoginDialog::sendLogin(QString address, std::optional<QString> serialNumber)
{
    // The question hears of the attempt before connect starts, so it already knows the login data
    // when the resulting states reach it through react.
    m_certificateQuestion.attempted(address, m_password->text(), m_userName->text(), serialNumber);
    core::detach(m_sources->connect(address, m_password->text(), m_userName->text(), serialNumber),
                 QStringLiteral("Login"));
}

// Writes the flag to the sources and shows it in a new check box. Needs the remember row, so build
// must have created it.
void LoginDialog::setRememberFlag(bool remember)
{
    m_sources->setSavePassword(remember);
    // The check box keeps the value it was made with: a new one shows the flag.
    auto *box = new QvCheckBox(remember, [this](bool value) { m_sources->setSavePassword(value); });
    box->setObjectName(m_keyPrefix + QStringLiteral("CheckBox"));
    if (m_remember) {
        // replaceWidget hands back the old layout item, which the caller must delete. The old box
        // itself is not deleted by it and goes separately, once the event loop gets to it.
        delete m_rememberRow->replaceWidget(m_remember, box);
        m_remember->deleteLater();
        // A new box would come last in the Tab order: it stays after the password.
        setTabOrder(m_password->lineEdit(), box);
    } else {
        m_rememberRow->addWidget(box, 0, 0);
    }
    m_remember = box;
}

void LoginDialog::resizeEvent(QResizeEvent *event)
{
    QvBaseDialog::resizeEvent(event);
    placeConnectButton();
}

void LoginDialog::placeConnectButton()
{
    // A resize event can arrive before build has made the button.
    if (!m_connect) {
        return;
    }
    // Beside the remember row when the screen is wide enough for both.
    const int screenWidth = QvResponsive::windowSize(this).width();
    // Estimates 8 pixels per character of the text plus 260 for the rest, so longer translations
    // need more width. A text of 24 characters gives 452: at 453 pixels the button is in the row,
    // at 452 below it.
    const bool inRow = screenWidth > 8 * m_texts.connection_modal_save_password().size() + 260;
    // m_connectInRow starts as true before the button is placed, so the flag alone would skip the
    // first placement; indexOf gives -1 then.
    if (inRow == m_connectInRow && m_rememberRow->indexOf(m_connect) >= 0) {
        return;
    }
    // Takes the button out of its old cell, so that the grid does not hold it twice. On the first
    // call there is nothing to remove.
    m_rememberRow->removeWidget(m_connect);
    if (inRow) {
        m_rememberRow->addWidget(m_connect, 0, 4, Qt::AlignRight);
    } else {
        m_rememberRow->addWidget(m_connect, 1, 0, 1, 5, Qt::AlignRight);
    }
    m_connectInRow = inRow;
}

} // namespace orbilume::presentation
