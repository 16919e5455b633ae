#pragma once

#include "domain/orbilume_system/gateway_certificate_check.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"

namespace orbilume::presentation {

/// Asks whether to trust a gateway certificate that failed verification:
/// the host and the SHA-256 fingerprint to compare, "Cancel" (false) and
/// "Trust" (true). A press beside it does not trust.
class CertificateTrustDialog : public QvAlertDialog
{
    Q_OBJECT

public:
    CertificateTrustDialog(const l10n::AppLocalizations &texts,
                           const domain::GatewayCertificate &certificate);

private:
    static QvAlertDialogOptions options(const l10n::AppLocalizations &texts,
                                        const domain::GatewayCertificate &certificate);
};

} // namespace orbilume::presentation
