/*
 * Turns the outcome of a login into field messages or, when the gateway was not reached, into a
 * question about its certificate. attempted() stores what was sent, and follow() gets the states
 * and starts the coroutine ask() for a failed attempt. The flag behind m_asking is shared by the
 * object and the coroutine: while it is true, follow() holds back messages other than those of a
 * running or successful login. attempted() has to come before the state that ends its login, or no
 * question can follow.
 */
#include "presentation/connection/certificate_question.h"

#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/connection/certificate_trust_dialog.h"
#include "presentation/connection/login_sources.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"

namespace orbilume::presentation {

using Kind = application::OrbilumeConnectionState::Kind;

namespace {

// Only a gateway that could not be reached may be one whose certificate was refused.
bool unreached(const application::OrbilumeConnectionState &state)
{
    return state.kind() == Kind::error
           || (state.kind() == Kind::unauthorized && state.validation()
               && state.validation()->addressValidation == domain::InputErrorReason::wrong);
}

// A new login runs or one succeeded: an older question has nothing more to show.
bool movedOn(const application::OrbilumeConnectionState &state)
{
    // follow() returns early on checking, so there only authorized makes a difference; ask() reads
    // the state after a wait and can meet both.
    return state.kind() == Kind::checking || state.kind() == Kind::authorized;
}

} // namespace

CertificateQuestion::CertificateQuestion(QWidget *context, std::shared_ptr<LoginSources> sources,
                                         const l10n::AppLocalizations &texts, ShowMessages show)
    : m_context(context)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_show(std::move(show))
{}

void CertificateQuestion::attempted(QString address, QString password, QString userName,
                                    std::optional<QString> serialNumber)
{
    m_attempt = Attempt{std::move(address), std::move(password), std::move(userName),
                        std::move(serialNumber)};
}

void CertificateQuestion::follow(const application::OrbilumeConnectionState &state)
{
    // The stored attempt stays in place during checking, so the state that ends the login still
    // finds it.
    if (state.kind() == Kind::checking) {
        m_show(LoginMessages::of(state, m_texts));
        return;
    }
    // Taking the attempt out lets it raise one question at most: a second error without a new
    // attempted() just shows its message.
    const std::optional<Attempt> attempt = std::exchange(m_attempt, std::nullopt);
    if (attempt && unreached(state)) {
        // Nothing yet: the login's own message shows only when no
        // certificate question follows.
        *m_asking = true;
        m_show({});
        core::detach(ask(m_context, m_sources, m_texts, *attempt, m_show, m_asking),
                     QStringLiteral("Gateway certificate question"));
        return;
    }
    if (*m_asking && !movedOn(state)) {
        return;
    }
    m_show(LoginMessages::of(state, m_texts));
}

// Static, with its own copies of the context pointer, the sources and the flag, so it can outlive
// the CertificateQuestion; only the texts are held by reference and must last longer.
QCoro::Task<> CertificateQuestion::ask(QPointer<QWidget> context,
                                       std::shared_ptr<LoginSources> sources,
                                       const l10n::AppLocalizations &texts, Attempt attempt,
                                       ShowMessages show, std::shared_ptr<bool> asking)
{
    // Clears the flag on each way out, also on an exception or when the context is gone; otherwise
    // follow() would go on holding messages back.
    struct Done
    {
        std::shared_ptr<bool> asking;
        ~Done() { *asking = false; }
    } done{asking};

    auto checking = sources->untrustedCertificate(attempt.address);
    const std::optional<domain::GatewayCertificate> certificate = co_await checking;
    if (!context) {
        co_return;
    }
    if (!certificate) {
        *asking = false;
        // The state is read afresh because it may have changed during the wait; the message
        // withheld by follow() is shown now.
        const application::OrbilumeConnectionState now = sources->connectionState();
        if (!movedOn(now)) {
            show(LoginMessages::of(now, texts));
        }
        co_return;
    }
    QvDialogOptions<bool> options;
    options.showLoaderOverlay = false;
    options.logLabel = QStringLiteral("CertificateTrustDialog");
    auto questioning = showQvDialog<bool>(
        context, [&texts, certificate] { return new CertificateTrustDialog(texts, *certificate); },
        options);
    const std::optional<bool> trusted = co_await questioning;
    if (!context) {
        co_return;
    }
    *asking = false;
    // A dialog closed without an answer counts the same as a refusal.
    if (!trusted.value_or(false)) {
        if (!movedOn(sources->connectionState())) {
            show({texts.connection_certificate_not_trusted(), std::nullopt});
        }
        co_return;
    }
    // Trust comes before the new login, which needs it. That login does not pass through
    // attempted(), so if it fails too, its message appears instead of another question.
    sources->trustCertificate(*certificate);
    core::detach(
        sources->connect(attempt.address, attempt.password, attempt.userName, attempt.serialNumber),
        QStringLiteral("Login"));
}

} // namespace orbilume::presentation
