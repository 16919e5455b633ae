#pragma once

#include "core/subscription.h"
#include "domain/orbilume_system/input_error.h"
#include "domain/orbilume_system/orbilume.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <functional>
#include <memory>

namespace orbilume::application {
class GetOrbilumeCubit;
struct GetOrbilumeState;
class NetworkSettingsCubit;
} // namespace orbilume::application

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvTextInputFormField;
class QvTonalButton;

/// Renames the gateway. The name is checked as it is typed; "Apply" starts
/// the rename and the dialog follows the gateway object: once renamed it
/// closes, or, when the PC reaches the gateway through the gateway's own
/// hotspot (whose name changed too), it ends the session; a failed rename
/// closes it as well.
class ChangeHostnameDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    ChangeHostnameDialog(const l10n::AppLocalizations &texts, domain::Orbilume gateway,
                         std::shared_ptr<application::NetworkSettingsCubit> networkSettings,
                         std::shared_ptr<application::GetOrbilumeCubit> getOrbilume,
                         std::function<void()> disconnect);

    static std::optional<QString> errorText(domain::InputErrorReason reason,
                                            const l10n::AppLocalizations &texts);

private:
    /// What a change of the state starts (the dialog closes, the page goes on).
    void react(const application::GetOrbilumeState &state);
    void apply();
    void render();

    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::NetworkSettingsCubit> m_networkSettings;
    std::shared_ptr<application::GetOrbilumeCubit> m_getOrbilume;
    std::function<void()> m_disconnect;
    domain::InputErrorReason m_reason = domain::InputErrorReason::none;
    bool m_busy = false;
    bool m_edited = false;
    QvTextInputFormField *m_name;
    QvTonalButton *m_apply;
    core::Subscription m_gateway;
};

/// Opens the rename dialog over `context`'s window; a press beside it
/// closes it (a running rename goes on).
void showHostNameDialog(QWidget *context, const l10n::AppLocalizations &texts,
                        domain::Orbilume gateway,
                        std::shared_ptr<application::NetworkSettingsCubit> networkSettings,
                        std::shared_ptr<application::GetOrbilumeCubit> getOrbilume,
                        std::function<void()> disconnect);

} // namespace orbilume::presentation
