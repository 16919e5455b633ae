#pragma once

#include "input_configuration_sources.h"

#include "application/input_management/input_assignment_state.h"
#include "core/subscription.h"

#include <QWidget>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The configuration of the selected input ("InputDetailsInputConfiguration"):
/// a pushbutton's function ("SwitchFunctionDropdown"), the press actions of
/// the dimming functions, and its outputs (groups, scenes or the two toggled
/// scenes); a sensor's groups. Every change goes to the input assignment,
/// whose states the panel only shows; while a change runs it is dimmed.
class InputConfiguration : public QWidget
{
    Q_OBJECT

public:
    InputConfiguration(InputConfigurationSources sources, const l10n::AppLocalizations &texts,
                       QWidget *parent = nullptr);
    ~InputConfiguration() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void apply(const application::InputAssignmentState &state);
    void render();
    QWidget *functionSection(const domain::BasicSwitch &pushbutton);
    QWidget *buttonPressSection(domain::SwitchFunction function);
    QWidget *outputSection();
    void openOutputSheet();

    InputConfigurationSources m_sources;
    const l10n::AppLocalizations &m_texts;
    /// What the panel shows of the input assignment's states.
    struct Shown
    {
        std::optional<domain::AnyLogicalDevice> selected;
        bool loading = false;
        std::vector<domain::Group> groups;
        std::vector<domain::LightScene> scenes;
        application::OutputSceneSlots outputScenes;
        bool operator==(const Shown &) const = default;
    };

    Shown m_shown;
    bool m_rendered = false;
    bool m_shownOnce = false;
    std::shared_ptr<application::SelectedOutputCubit> m_selection;
    QWidget *m_slot;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
