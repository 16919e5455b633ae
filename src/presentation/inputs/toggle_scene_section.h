#pragma once

#include "input_configuration_sources.h"

#include "application/input_management/input_assignment_state.h"
#include "core/subscription.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::application {
class ToggleSceneObserver;
}

namespace orbilume::presentation {

/// The two scenes a toggle-scenes pushbutton switches between ("Scene 1",
/// "Scene 2"), each chosen in a single-choice side sheet. When the input
/// assignment asks for it (after "Adjust" in the incomplete-configuration
/// question) it opens the side sheet of the first empty slot.
class ToggleSceneSection : public QWidget
{
    Q_OBJECT

public:
    ToggleSceneSection(InputConfigurationSources sources, application::OutputSceneSlots slots,
                       const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~ToggleSceneSection() override;

    /// Asks whether to leave a toggle-scenes input with a scene missing:
    /// true when the caller may go on, false when the user wants to adjust
    /// (the scene choice then opens).
    static QCoro::Task<bool>
    showConfigurationIncompleteDialog(QPointer<QWidget> context,
                                      std::shared_ptr<application::InputAssignmentCubit> assignment,
                                      const l10n::AppLocalizations &texts);

    /// Leaves `page` (pops it from its router) unless the input is an
    /// incomplete toggle-scenes input whose user chooses to adjust it.
    static QCoro::Task<>
    leaveWhenComplete(QPointer<QWidget> page,
                      std::shared_ptr<application::InputAssignmentCubit> assignment,
                      const l10n::AppLocalizations *texts);

private:
    /// A request (a new output without its first scene) opens the free slot.
    void followRequests(const application::ToggleSceneObserver &request);
    void openSlot(domain::OutputSceneSetting setting, bool preselect);
    QWidget *slotTile(domain::OutputSceneSetting setting);

    InputConfigurationSources m_sources;
    application::OutputSceneSlots m_slots;
    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::SelectedOutputCubit> m_selection;
    std::shared_ptr<application::ToggleSceneObserverCubit> m_observer;
    core::Subscription m_observerStates;
};

} // namespace orbilume::presentation
