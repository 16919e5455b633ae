#pragma once

#include "core/subscription.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <functional>
#include <memory>

namespace orbilume::application {
class OrbilumeConfigurationResetCubit;
struct OrbilumeConfigurationResetState;
} // namespace orbilume::application

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvPasswordInputField;
class QvTonalButton;

/// Resets the gateway's whole configuration once the administrator has
/// typed the session's password again; the session then ends. A wrong
/// password (or a reset the gateway refused) keeps the dialog open with
/// "User name or password incorrect" under the field.
class OrbilumeResetDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    OrbilumeResetDialog(const l10n::AppLocalizations &texts,
                        std::shared_ptr<application::OrbilumeConfigurationResetCubit> reset,
                        std::function<void()> disconnect);

private:
    /// What a change of the state starts (the dialog closes, the page goes on).
    void react(const application::OrbilumeConfigurationResetState &state);
    void confirm();
    void render();

    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::OrbilumeConfigurationResetCubit> m_reset;
    std::function<void()> m_disconnect;
    QvPasswordInputField *m_password;
    QvTonalButton *m_confirm;
    core::Subscription m_states;
};

/// Opens the reset dialog over `context`'s window with a state holder of
/// its own; a press beside it closes it.
void showResetDialog(QWidget *context, const l10n::AppLocalizations &texts,
                     std::shared_ptr<application::OrbilumeConfigurationResetCubit> reset,
                     std::function<void()> disconnect);

} // namespace orbilume::presentation
