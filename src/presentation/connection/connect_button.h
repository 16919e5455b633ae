#pragma once

#include "core/subscription.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class LoginSources;
class QvTonalButton;

/// The connect button of the login form and of both login dialogs (key
/// "InsertCredentialsDialogConnectButton"): busy while the login is checked
/// and while a lock-out runs. A press first takes the keyboard focus from
/// the field that holds it.
class ConnectButton : public QWidget
{
    Q_OBJECT

public:
    ConnectButton(std::shared_ptr<LoginSources> sources, const l10n::AppLocalizations &texts,
                  std::function<void()> onPressed, QWidget *parent = nullptr);

    QvTonalButton *button() const { return m_button; }

private:
    void render();

    std::shared_ptr<LoginSources> m_sources;
    QvTonalButton *m_button;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
