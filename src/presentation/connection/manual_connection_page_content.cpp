/*
 * Builds the manual login form and connects its fields to `LoginSources`. Typing an address, or a
 * successful login, starts a lookup of remembered credentials, and its answer overwrites the user
 * name, the password and the remember flag. A connect attempt is announced to the certificate
 * question and then sent to the sources; its outcome returns through the state stream, and the
 * question hands the field messages back through a callback. The two loading coroutines run
 * detached, so they check after their wait that the form still exists.
 */
#include "presentation/connection/manual_connection_page_content.h"

#include "core/detach.h"
#include "domain/orbilume_system/connection_constants.h"
#include "l10n/app_localizations.h"
#include "presentation/connection/connect_button.h"
#include "presentation/connection/login_messages.h"
#include "presentation/connection/login_sources.h"
#include "presentation/connection/remember_password_text.h"
#include "presentation/kit/qv_auto_complete_text_field.h"
#include "presentation/kit/qv_check_box.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/text_input_formatter.h"
#include "presentation/utils/follow.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

constexpr int kMinFormWidth = 300;
constexpr int kMaxFormWidth = 600;
// Limits the password only; the address and the user name are restricted by their input
// formatters.
constexpr int kMaxTextLength = 40;

} // namespace

// The certificate question gets `m_sources` and not the parameter, which is already moved from by
// then. This relies on `m_sources` being declared before it in the class. The callback uses the
// address and password fields, so it must not run before the body has made them.
ManualConnectionPageContent::ManualConnectionPageContent(std::shared_ptr<LoginSources> sources,
                                                         const l10n::AppLocalizations &texts,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_column(new QVBoxLayout(this))
    , m_certificateQuestion(this, m_sources, texts,
                            [this](const LoginMessages &messages) { showMessages(messages); })
{
    setMinimumWidth(kMinFormWidth);
    setMaximumWidth(kMaxFormWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(Insets::px(Insets::lg()));

    m_address = makeAddressField();
    m_column->addWidget(m_address);

    QvTextFieldOptions userNameOptions;
    userNameOptions.hintText = texts.simple_text_constant_username();
    userNameOptions.inputFormatters = {InputFormatters::usernameFormatter()};
    // `m_password` is made further down; the lambda reads the member only when the user submits,
    // and by then it is set. Submitting moves from address to user name to password, and there it
    // connects.
    userNameOptions.onSubmitted = [this](const QString &) { m_password->lineEdit()->setFocus(); };
    m_userName = new QvTextInputField(userNameOptions);
    m_userName->setObjectName(QStringLiteral("InsertCredentialsUsernameInputField"));
    m_userName->setText(domain::ConnectionConstants::defaultUsername());
    m_column->addWidget(m_userName);

    QvTextFieldOptions passwordOptions;
    passwordOptions.maxLength = kMaxTextLength;
    passwordOptions.hintText = texts.simple_text_constant_password();
    passwordOptions.onSubmitted = [this](const QString &) { connectCallback(); };
    m_password = new QvPasswordInputField(passwordOptions);
    m_password->setObjectName(QStringLiteral("InsertCredentialsPasswordInputField"));
    m_column->addWidget(m_password);

    m_rememberRow = new QHBoxLayout;
    m_rememberRow->setContentsMargins(0, 0, 0, 0);
    m_rememberRow->setSpacing(0);
    // Makes the first check box, so the row must exist already. The flag just read is written back
    // unchanged.
    setRememberFlag(m_sources->savePassword());
    m_rememberRow->addSpacing(Insets::px(Insets::lg()));
    m_rememberRow->addWidget(new RememberPasswordText(texts, m_sources->passwordsPersist()), 1);
    m_connect = new ConnectButton(m_sources, texts, [this] { connectCallback(); });
    m_rememberRow->addWidget(m_connect);
    m_column->addLayout(m_rememberRow);

    m_states = follow(this, m_sources->connectionStates(), &ManualConnectionPageContent::react);
    // The subscription brings later states, so the present one is passed on by hand. It skips
    // `react` because the form is filled from the last login below in any case.
    m_certificateQuestion.follow(m_sources->connectionState());

    core::detach(loadOptions(), QStringLiteral("Loading the address suggestions"));
    fillFromLastLogin();
}

void ManualConnectionPageContent::react(const application::OrbilumeConnectionState &state)
{
    m_certificateQuestion.follow(state);
    // A login may have changed the last manual address, so the form is filled again from what is
    // remembered now.
    if (state.kind() == application::OrbilumeConnectionState::Kind::authorized) {
        fillFromLastLogin();
    }
}

// Defined here because the conversion to the base pointer needs the complete field type, which the
// header only forward-declares.
QvTextInputField *ManualConnectionPageContent::addressField() const
{
    return m_address;
}

QvTextInputField *ManualConnectionPageContent::userNameField() const
{
    return m_userName;
}

QvAutoCompleteTextField *ManualConnectionPageContent::makeAddressField()
{
    QvTextFieldOptions options;
    options.inputFormatters = {InputFormatters::ipFormatter()};
    // Each edit starts its own lookup; `m_lookup` sorts out the answers that come too late.
    options.onChanged = [this](const QString &address) {
        core::detach(checkForStoredCredentials(address),
                     QStringLiteral("Looking up a remembered login"));
    };
    options.onSubmitted = [this](const QString &) { m_userName->lineEdit()->setFocus(); };
    options.autofocus = true;
    auto *field = new QvAutoCompleteTextField(m_texts, m_texts.simple_text_constant_ip_address(),
                                              m_options, options);
    field->setObjectName(QStringLiteral("InsertCredentialsIpAddressInputField"));
    return field;
}

QCoro::Task<> ManualConnectionPageContent::loadOptions()
{
    // The form can be destroyed during the wait; the guarded pointer turns null then, and no
    // member may be touched any more.
    QPointer<ManualConnectionPageContent> self(this);
    auto loading = m_sources->loadOptions();
    const domain::IpAutoCompleteOptions loaded = co_await loading;
    if (!self) {
        co_return;
    }
    m_options.append(loaded.options);
    m_address->setOptions(m_options);
}

void ManualConnectionPageContent::fillFromLastLogin()
{
    const std::optional<QString> last = m_sources->lastManualConnectedAddress();
    if (!last) {
        return;
    }
    m_address->setText(*last);
    // Starts the lookup itself and does not count on `setText` to report a change. Should both
    // happen, only the later lookup fills the fields.
    core::detach(checkForStoredCredentials(*last), QStringLiteral("Looking up a remembered login"));
}

// `text` is taken by value so that the coroutine keeps its own copy while it waits.
QCoro::Task<> ManualConnectionPageContent::checkForStoredCredentials(QString text)
{
    QPointer<ManualConnectionPageContent> self(this);
    // Takes a number before waiting. If lookup 1 is still waiting when the next edit starts lookup
    // 2, `m_lookup` is 2 and the answer to 1 is dropped, whichever comes first.
    const int lookup = ++m_lookup;
    auto reading = m_sources->getCredentialsForKey(text);
    const std::optional<domain::UserCredentials> stored = co_await reading;
    if (!self || lookup != m_lookup) {
        co_return;
    }
    if (stored) {
        setRememberFlag(true);
        m_userName->setText(stored->username);
        m_password->setText(stored->password);
    } else {
        // A miss resets all three values, so the credentials of one address do not stay in the
        // form for another.
        setRememberFlag(false);
        m_userName->setText(domain::ConnectionConstants::defaultUsername());
        m_password->setText({});
    }
}

void ManualConnectionPageContent::setRememberFlag(bool remember)
{
    m_sources->setSavePassword(remember);
    // The check box keeps the value it was made with: a new one shows the flag.
    auto *box = new QvCheckBox(remember, [this](bool value) { m_sources->setSavePassword(value); });
    box->setObjectName(QStringLiteral("InsertCredentialsCheckBox"));
    if (m_remember) {
        // `replaceWidget` hands back the old layout item, which the caller must delete. That does
        // not delete the check box in it, so the box is released separately, once control is back
        // in the event loop.
        delete m_rememberRow->replaceWidget(m_remember, box);
        m_remember->deleteLater();
        // A new box would come last in the Tab order: it stays after the password.
        setTabOrder(m_password->lineEdit(), box);
    } else {
        m_rememberRow->insertWidget(0, box);
    }
    m_remember = box;
}

void ManualConnectionPageContent::connectCallback()
{
    const QString address = m_address->text();
    // The question must know the attempt before `connect` can bring a new state through `react`.
    // There is no serial number for an address typed by hand.
    m_certificateQuestion.attempted(address, m_password->text(), m_userName->text(), std::nullopt);
    // The address is saved as a suggestion without waiting for the outcome of the login.
    core::detach(m_sources->saveOptions(address), QStringLiteral("Saving the address suggestions"));
    core::detach(m_sources->connect(address, m_password->text(), m_userName->text(), std::nullopt),
                 QStringLiteral("Login"));
}

void ManualConnectionPageContent::showMessages(const LoginMessages &messages)
{
    // Both fields are set each time, also with an empty optional, so a new outcome replaces both
    // messages of the last one.
    m_address->setErrorText(messages.address);
    m_password->setErrorText(messages.password);
}

} // namespace orbilume::presentation
