#pragma once

#include "core/subscription.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GatewayUpdateCubit;
struct GatewayUpdateState;
} // namespace orbilume::application

namespace orbilume::presentation {

class QvButton;
class QvLabel;
class QvLinearProgressIndicator;

/// The progress of the coupler firmware update: "Updating" with "Cancel"
/// (which stops only the following) until the update has finished, then
/// "Update completed" with "OK"; a failure is shown with its text.
class GatewayUpdateDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    GatewayUpdateDialog(std::shared_ptr<application::GatewayUpdateCubit> update,
                        const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

private:
    void render(const application::GatewayUpdateState &state);

    std::shared_ptr<application::GatewayUpdateCubit> m_update;
    const l10n::AppLocalizations &m_texts;
    QvLabel *m_title;
    QvLabel *m_text;
    QvLinearProgressIndicator *m_progress;
    QvButton *m_button;
    QvButton *m_done;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
