#pragma once

#include "application/session/orbilume_connection_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class LoginSources;

/// Follows the logins a form or dialog starts: when one did not reach the
/// gateway and the gateway's certificate failed verification, the
/// certificate is shown with its fingerprint; only when the user trusts it
/// is it trusted for that host and the same login sent again.
class CertificateQuestion
{
public:
    /// `context` is the widget that asks (the question ends with it).
    CertificateQuestion(QWidget *context, std::shared_ptr<LoginSources> sources,
                        const l10n::AppLocalizations &texts);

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
                             const l10n::AppLocalizations &texts, Attempt attempt);

    QPointer<QWidget> m_context;
    std::shared_ptr<LoginSources> m_sources;
    const l10n::AppLocalizations &m_texts;
    std::optional<Attempt> m_attempt;
};

} // namespace orbilume::presentation
