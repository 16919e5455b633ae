#pragma once

#include "scene_configuration_widgets.h"
#include "scene_screen_sources.h"

#include "core/subscription.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <array>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::application {
struct TransferSceneConfigurationState;
}

namespace orbilume::presentation {

class QvAppBarTitle;
class QvLabel;
class QvShimmer;
class QvTabBar;
class QvTonalButton;

/// What one group does in one scene ("SceneConfigurationRoutePage"): the
/// presence, brightness and colour-temperature tabs, each marked "!" when
/// the group lacks what it needs. Edits collect in the tabs' holders and
/// drive the lights live; "Save" ("SceneConfigurationSaveButton") writes
/// them into the scene, and for a scene of several groups the transfer
/// page follows. While a save runs the tabs are blocked and say so. Leaving
/// with unsaved edits asks first (discard, save, or stay).
class SceneConfigurationPage : public QWidget
{
    Q_OBJECT

public:
    SceneConfigurationPage(SceneScreenSources sources, domain::LightScene scene,
                           domain::Group group, const l10n::AppLocalizations &texts,
                           QWidget *parent = nullptr);
    ~SceneConfigurationPage() override;

    /// Which tabs carry the "!" badge for a group: presence, brightness, colour.
    static std::array<bool, 3> badgesFor(const domain::Group &group);
    /// Whether the scene drives more than one group (a transfer is offered).
    static bool drivesSeveralGroups(const domain::LightScene &scene);

    const std::shared_ptr<application::SceneConfigurationCubit> &holder() const
    {
        return m_configuration;
    }
    const std::shared_ptr<application::TransferSceneConfigurationCubit> &transfer() const
    {
        return m_transfer;
    }

    /// The save flow: under the loading overlay, then the transfer page for a
    /// scene of several groups. A refused save keeps the edits and says so.
    void save();
    /// Every way back goes through here: with unsaved edits it asks first.
    void leave();

private:
    /// A refused transfer is told once, when it happens.
    void followTransfer(const application::TransferSceneConfigurationState &state);
    void render();
    void renderTabs();
    void showTab(int index);
    QWidget *makeTab(int index);
    void preview(const domain::LightParameter &parameter);
    void pop();

    SceneScreenSources m_sources;
    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::SceneConfigurationCubit> m_configuration;
    std::shared_ptr<application::TransferSceneConfigurationCubit> m_transfer;
    std::shared_ptr<application::GroupParametersBloc> m_parameters;
    QvAppBarTitle *m_title;
    QvTonalButton *m_save;
    QWidget *m_tabSlot;
    QvTabBar *m_tabs = nullptr;
    std::array<bool, 3> m_badges{};
    int m_current = 0;
    QWidget *m_stack;
    std::array<QWidget *, 3> m_tabViews{};
    QvShimmer *m_body;
    QvLabel *m_savingNote;
    bool m_transferFailed = false;
    core::Subscription m_states;
    core::Subscription m_transferStates;
};

} // namespace orbilume::presentation
