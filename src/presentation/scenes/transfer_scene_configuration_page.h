#pragma once

#include "scene_screen_sources.h"

#include "core/subscription.h"
#include "domain/scene_configuration/transfer_scene_configuration.h"

#include <QWidget>

#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvLabel;

/// One line of the changed-parameter table.
struct ChangedParameterRow
{
    QString label;
    QString value;
    bool operator==(const ChangedParameterRow &) const = default;
};

/// The changed parameters of a save, in the table's fixed order, each with
/// its new value in the current brightness display scale.
std::vector<ChangedParameterRow>
changedParameterRows(const domain::TransferSceneConfiguration &changes,
                     const l10n::AppLocalizations &texts);

/// "Transfer parameters" ("TransferSceneConfigurationPage"): the parameters
/// the last save changed with their new values, and the groups of the scene
/// that are to take them ("AdoptSettingsToOtherGroupsSelectGroupsButton";
/// the saved group stays chosen). Save
/// ("AdoptSettingsToOtherGroupsSaveButton") starts the transfer to the chosen
/// groups except the saved one and leaves; back leaves without it. Both
/// forget the changes. The holders belong to the configuration page.
class TransferSceneConfigurationPage : public QWidget
{
    Q_OBJECT

public:
    TransferSceneConfigurationPage(
        SceneScreenSources sources, domain::Group currentGroup,
        std::shared_ptr<application::TransferSceneConfigurationCubit> transfer,
        std::shared_ptr<application::SceneConfigurationCubit> configuration,
        const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~TransferSceneConfigurationPage() override;

private:
    void render();
    void chooseGroups();
    void save();
    void back();

    SceneScreenSources m_sources;
    domain::Group m_currentGroup;
    std::shared_ptr<application::TransferSceneConfigurationCubit> m_transfer;
    std::shared_ptr<application::SceneConfigurationCubit> m_configuration;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_tableSlot;
    QvLabel *m_groupNames;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
