#pragma once

#include "domain/orbilume_system/communication_error.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

class QBoxLayout;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvTonalButton;

/// The session's error dialog: the error's title and message with Logout
/// and, when given, Reload. Back navigation does not leave it. With reload,
/// phones stack both buttons at the top right; larger windows put Logout at
/// the left end and Reload at the right end. Without reload, Logout stands
/// alone at the bottom right.
class QvErrorDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    QvErrorDialog(const l10n::AppLocalizations &texts, const domain::SessionError &error,
                  QvTonalButton *logoutButton, QvTonalButton *reloadButton = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QBoxLayout *m_buttons;
    QvTonalButton *m_logout;
    QvTonalButton *m_reload;
};

} // namespace orbilume::presentation
