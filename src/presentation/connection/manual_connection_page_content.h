#pragma once

#include "application/session/orbilume_connection_state.h"
#include "core/subscription.h"
#include "presentation/connection/certificate_question.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class ConnectButton;
class LoginSources;
class QvAutoCompleteTextField;
class QvCheckBox;
class QvPasswordInputField;
class QvTextInputField;

/// The manual login form: address with its suggestions, user name,
/// password, the remember-password check box and the connect button. It
/// fills itself from the last login and from the login remembered for the
/// typed address, and shows the login's outcome as field messages.
class ManualConnectionPageContent : public QWidget
{
    Q_OBJECT

public:
    ManualConnectionPageContent(std::shared_ptr<LoginSources> sources,
                                const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

    QvTextInputField *addressField() const;
    QvTextInputField *userNameField() const;
    QvPasswordInputField *passwordField() const { return m_password; }
    QvCheckBox *rememberCheckBox() const { return m_remember; }
    ConnectButton *connectButton() const { return m_connect; }
    /// The suggestions the address field offers.
    QStringList options() const { return m_options; }

private:
    /// What a change of the state starts (the dialog closes, the page goes on).
    void react(const application::OrbilumeConnectionState &state);
    QvAutoCompleteTextField *makeAddressField();
    QCoro::Task<> loadOptions();
    void fillFromLastLogin();
    QCoro::Task<> checkForStoredCredentials(QString text);
    void setRememberFlag(bool remember);
    void connectCallback();
    void showMessages(const LoginMessages &messages);

    std::shared_ptr<LoginSources> m_sources;
    const l10n::AppLocalizations &m_texts;
    QStringList m_options;
    QVBoxLayout *m_column;
    QvAutoCompleteTextField *m_address;
    QvTextInputField *m_userName;
    QvPasswordInputField *m_password;
    QHBoxLayout *m_rememberRow;
    QvCheckBox *m_remember = nullptr;
    ConnectButton *m_connect;
    CertificateQuestion m_certificateQuestion;
    /// Only the newest lookup of stored credentials may fill the fields.
    int m_lookup = 0;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
