#include "presentation/connection/certificate_trust_dialog.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>

namespace orbilume::presentation {

namespace {

constexpr int kFingerprintSize = 17;
constexpr qreal kFingerprintLineHeight = 1.5;

} // namespace

CertificateTrustDialog::CertificateTrustDialog(const l10n::AppLocalizations &texts,
                                               const domain::GatewayCertificate &certificate)
    : QvAlertDialog(texts, options(texts, certificate))
{
    setObjectName(QStringLiteral("CertificateTrustDialog"));
}

QvAlertDialogOptions CertificateTrustDialog::options(const l10n::AppLocalizations &texts,
                                                     const domain::GatewayCertificate &certificate)
{
    // The gateway's pairs, in two lines of 16 whose break stands in for the
    // colon between them (no line ends in a separator), in the fixed-width
    // font, left-aligned in a centred block, so that they can be compared
    // column by column.
    const QString fingerprint = certificate.fingerprint();
    const int half = fingerprint.size() / 2;
    QvTextStyle style =
        qvTheme().texts.listEntryEmphasis.withSize(kFingerprintSize).withFixedPitch();
    style.lineHeight = kFingerprintLineHeight;
    auto *label = new QvLabel(fingerprint.left(half) + u'\n' + fingerprint.mid(half + 1), style);
    label->setObjectName(QStringLiteral("CertificateFingerprint"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Never cut: a narrow window sets it smaller rather than clip a pair.
    label->setScaleDown(true);
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto *block = new QWidget;
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(label);
    row->addStretch();

    QvAlertDialogOptions options;
    options.title = texts.connection_certificate_title();
    options.text = texts.connection_certificate_text(certificate.host);
    options.icon = AppIcons::warning;
    options.content = block;
    options.buttonData = {texts.simple_text_constant_cancel(), false};
    options.secondButtonData = QvButtonData<bool>{texts.connection_certificate_trust(), true};
    return options;
}

} // namespace orbilume::presentation
