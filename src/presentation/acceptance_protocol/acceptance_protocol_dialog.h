#pragma once

#include "application/acceptance_protocol/acceptance_protocol_state.h"
#include "core/subscription.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <memory>

namespace orbilume::application {
class AcceptanceProtocolCubit;
}

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvButton;
class QvLabel;
class QvLinearProgressIndicator;

/// What the protocol page hands to its dialog.
struct AcceptanceProtocolEntries
{
    /// The building or reference number.
    QString name;
    QString engineer;
    QString accepter;
    QString comment;
};

/// The progress of one protocol's creation: it starts the creation when it
/// finds the holder in its initial state, shows the percentage, "Completed"
/// with the written file's path, or the failure, and offers Cancel (stops the creation, closes
/// without a result) and Share (once finished; closes with true). Neither Esc nor a tap outside
/// closes it.
class AcceptanceProtocolDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = bool;

    AcceptanceProtocolDialog(const l10n::AppLocalizations &texts,
                             std::shared_ptr<application::AcceptanceProtocolCubit> protocol,
                             AcceptanceProtocolEntries entries);
    ~AcceptanceProtocolDialog() override;

private:
    /// The initial state starts the protocol's creation.
    void react(const application::AcceptanceProtocolState &state);
    void render(const application::AcceptanceProtocolState &state);

    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::AcceptanceProtocolCubit> m_protocol;
    AcceptanceProtocolEntries m_entries;
    int m_progress = 0;
    bool m_finished = false;
    QvLinearProgressIndicator *m_bar;
    QvLabel *m_status;
    QvLabel *m_file;
    QvButton *m_share;
    core::Subscription m_reactions;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
