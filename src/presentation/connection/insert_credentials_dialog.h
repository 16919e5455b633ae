#pragma once

#include "presentation/connection/login_dialog.h"

namespace orbilume::presentation {

/// Logs in to a typed address ("Connect manually"): opens with the last
/// address, selected, and fills user and password remembered for the
/// address as it is typed.
class InsertCredentialsDialog : public LoginDialog
{
    Q_OBJECT

public:
    InsertCredentialsDialog(std::shared_ptr<LoginSources> sources,
                            const l10n::AppLocalizations &texts);

    QvTextInputField *addressField() const { return m_address; }

protected:
    void showMessages(const LoginMessages &messages) override;
    void connectCallback() override;

private:
    QvTextInputField *m_address;
};

} // namespace orbilume::presentation
