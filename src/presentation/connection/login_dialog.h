#pragma once

#include "application/session/orbilume_connection_state.h"
#include "core/subscription.h"
#include "presentation/connection/certificate_question.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <QCoro/QCoroTask>

#include <memory>

class QBoxLayout;
class QGridLayout;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class ConnectButton;
class LoginSources;
class QvCheckBox;
class QvPasswordInputField;
class QvTextInputField;
class RememberPasswordText;

/// What both login dialogs share: the user-name and password fields, the
/// remember-password row with the connect button, the field messages of the
/// login state, and closing once the login succeeded. A failed attempt
/// before the dialog opened shows nothing.
class LoginDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    QvTextInputField *userNameField() const { return m_userName; }
    QvPasswordInputField *passwordField() const { return m_password; }
    QvCheckBox *rememberCheckBox() const { return m_remember; }
    ConnectButton *connectButton() const { return m_connect; }
    /// Whether the connect button stands beside the remember row.
    bool connectInRememberRow() const { return m_connectInRow; }

protected:
    LoginDialog(std::shared_ptr<LoginSources> sources, const l10n::AppLocalizations &texts,
                QvBaseDialogOptions frame, const QString &keyPrefix);

    /// Lays the fields out under `first` (a field of the subclass, or none).
    void build(QWidget *first);
    /// Puts the remembered login under `key` into the fields; without one
    /// `emptyWhenNone` clears the password and the flag.
    QCoro::Task<> lookUp(QString key, bool emptyWhenNone);
    void setRememberFlag(bool remember);
    /// Logs in with these texts.
    void sendLogin(QString address, std::optional<QString> serialNumber);
    /// Shows the login's messages: where the address message goes differs.
    virtual void showMessages(const LoginMessages &messages) = 0;
    virtual void connectCallback() = 0;

    void resizeEvent(QResizeEvent *event) override;

    std::shared_ptr<LoginSources> m_sources;
    const l10n::AppLocalizations &m_texts;
    QvTextInputField *m_userName;
    QvPasswordInputField *m_password;

private:
    /// What a change of the state starts (the dialog closes, the page goes on).
    void react(const application::OrbilumeConnectionState &state);
    void placeConnectButton();

    QString m_keyPrefix;
    QGridLayout *m_rememberRow = nullptr;
    RememberPasswordText *m_rememberText = nullptr;
    QvCheckBox *m_remember = nullptr;
    ConnectButton *m_connect = nullptr;
    bool m_connectInRow = true;
    CertificateQuestion m_certificateQuestion;
    /// Only the newest lookup of stored credentials may fill the fields.
    int m_lookup = 0;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
