#include "presentation/connection/certificate_question.h"

#include "core/detach.h"
#include "presentation/connection/certificate_trust_dialog.h"
#include "presentation/connection/login_sources.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"

namespace orbilume::presentation {

using Kind = application::OrbilumeConnectionState::Kind;

CertificateQuestion::CertificateQuestion(QWidget *context, std::shared_ptr<LoginSources> sources,
                                         const l10n::AppLocalizations &texts)
    : m_context(context)
    , m_sources(std::move(sources))
    , m_texts(texts)
{}

void CertificateQuestion::attempted(QString address, QString password, QString userName,
                                    std::optional<QString> serialNumber)
{
    m_attempt = Attempt{std::move(address), std::move(password), std::move(userName),
                        std::move(serialNumber)};
}

void CertificateQuestion::follow(const application::OrbilumeConnectionState &state)
{
    if (state.kind() == Kind::checking || !m_attempt) {
        return;
    }
    const Attempt attempt = *std::exchange(m_attempt, std::nullopt);
    // Only a gateway that could not be reached may be one whose certificate was refused.
    const bool unreached =
        state.kind() == Kind::error
        || (state.kind() == Kind::unauthorized && state.validation()
            && state.validation()->addressValidation == domain::InputErrorReason::wrong);
    if (unreached) {
        core::detach(ask(m_context, m_sources, m_texts, attempt),
                     QStringLiteral("Gateway certificate question"));
    }
}

QCoro::Task<> CertificateQuestion::ask(QPointer<QWidget> context,
                                       std::shared_ptr<LoginSources> sources,
                                       const l10n::AppLocalizations &texts, Attempt attempt)
{
    auto checking = sources->untrustedCertificate(attempt.address);
    const std::optional<domain::GatewayCertificate> certificate = co_await checking;
    if (!context || !certificate) {
        co_return;
    }
    QvDialogOptions<bool> options;
    options.showLoaderOverlay = false;
    options.logLabel = QStringLiteral("CertificateTrustDialog");
    auto asking = showQvDialog<bool>(
        context, [&texts, certificate] { return new CertificateTrustDialog(texts, *certificate); },
        options);
    const std::optional<bool> trusted = co_await asking;
    if (!context || !trusted.value_or(false)) {
        co_return;
    }
    sources->trustCertificate(*certificate);
    core::detach(
        sources->connect(attempt.address, attempt.password, attempt.userName, attempt.serialNumber),
        QStringLiteral("Login"));
}

} // namespace orbilume::presentation
