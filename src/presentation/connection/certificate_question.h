#pragma once

#include "application/session/orbilume_connection_state.h"
#include "presentation/connection/login_messages.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class LoginSources;

/// Follows the logins a form or dialog starts and decides the field
/// messages it shows. When a login did not reach the gateway and the
/// gateway's certificate failed verification, the certificate is shown with
/// its fingerprint instead of the login's message; only when the user
/// trusts it is it trusted for that host and the same login sent again.
/// When the user does not trust it, the form says so. Every other state
/// shows its messages by the message rule.
class CertificateQuestion
{
public:
    using ShowMessages = std::function<void(const LoginMessages &)>;

    /// `context` is the widget that asks (the question ends with it);
    /// `show` puts messages into its fields and runs only while it exists.
    CertificateQuestion(QWidget *context, std::shared_ptr<LoginSources> sources,
                        const l10n::AppLocalizations &texts, ShowMessages show);

    /// A login was sent with these texts.
    void attempted(QString address, QString password, QString userName,
                   std::optional<QString> serialNumber);
    /// The login holder's new state.
    void follow(const application::OrbilumeConnectionState &state);

private:
    struct Attempt
    {
        QString address;
        QString password;
        QString userName;
        std::optional<QString> serialNumber;
    };

    static QCoro::Task<> ask(QPointer<QWidget> context, std::shared_ptr<LoginSources> sources,
                             const l10n::AppLocalizations &texts, Attempt attempt,
                             ShowMessages show, std::shared_ptr<bool> asking);

    QPointer<QWidget> m_context;
    std::shared_ptr<LoginSources> m_sources;
    const l10n::AppLocalizations &m_texts;
    ShowMessages m_show;
    std::optional<Attempt> m_attempt;
    /// While the certificate is checked or asked about, it decides the messages.
    std::shared_ptr<bool> m_asking = std::make_shared<bool>(false);
};

} // namespace orbilume::presentation
