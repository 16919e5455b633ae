#include "presentation/connection/certificate_trust_dialog.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/theme_manager.h"

namespace orbilume::presentation {

CertificateTrustDialog::CertificateTrustDialog(const l10n::AppLocalizations &texts,
                                               const domain::GatewayCertificate &certificate)
    : QvAlertDialog(texts, options(texts, certificate))
{
    setObjectName(QStringLiteral("CertificateTrustDialog"));
}

QvAlertDialogOptions CertificateTrustDialog::options(const l10n::AppLocalizations &texts,
                                                     const domain::GatewayCertificate &certificate)
{
    // Two lines of 16 pairs, easy to compare with the gateway's.
    const QString fingerprint = certificate.fingerprint();
    const int half = fingerprint.size() / 2 + 1;
    auto *label = new QvLabel(fingerprint.left(half - 1) + u'\n' + fingerprint.mid(half),
                              qvTheme().texts.listEntryEmphasis);
    label->setObjectName(QStringLiteral("CertificateFingerprint"));
    label->setAlignment(Qt::AlignCenter);

    QvAlertDialogOptions options;
    options.title = texts.connection_certificate_title();
    options.text = texts.connection_certificate_text(certificate.host);
    options.icon = AppIcons::warning;
    options.content = label;
    options.buttonData = {texts.simple_text_constant_cancel(), false};
    options.secondButtonData = QvButtonData<bool>{texts.connection_certificate_trust(), true};
    return options;
}

} // namespace orbilume::presentation
