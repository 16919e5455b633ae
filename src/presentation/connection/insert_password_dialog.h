#pragma once

#include "domain/orbilume_system/orbilume_advertisement.h"
#include "presentation/connection/login_dialog.h"

namespace orbilume::presentation {

/// Logs in to a gateway that discovery found: user name and password only;
/// the login is remembered under the gateway's serial number.
class InsertPasswordDialog : public LoginDialog
{
    Q_OBJECT

public:
    InsertPasswordDialog(std::shared_ptr<LoginSources> sources, const l10n::AppLocalizations &texts,
                         domain::OrbilumeAdvertisement advertisement);

protected:
    void showMessages(const LoginMessages &messages) override;
    void connectCallback() override;

private:
    domain::OrbilumeAdvertisement m_advertisement;
};

} // namespace orbilume::presentation
