#pragma once

#include "sensor_selection_sources.h"

#include "core/subscription.h"
#include "presentation/kit/qv_context_menu.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GetScenesCubit;
class SelectedScenesCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class PageContainerSources;
class QvAppBarTitle;
class QvConnectionErrorDialogs;
class QvSelectionFormField;
class QvTextInputField;
class QvTonalButton;

/// What the twilight-switch details page reads and drives.
struct ThresholdSwitchDetailsSources
{
    /// The page's holder also takes the sensor selection's choices.
    SensorSelectionSources sensorSelection;
    std::shared_ptr<application::SelectedScenesCubit> selectedScenes;
    std::shared_ptr<application::GetScenesCubit> scenes;
    /// Opens the scenes page (from the scene choice without scenes).
    std::function<void()> openScenes;
    std::shared_ptr<PageContainerSources> page;
    QvConnectionErrorDialogs *errorDialogs = nullptr;
};

/// One twilight switch: its sensor ("ThresholdSwitchSensorButton") and live
/// value, the switch-on and switch-off values
/// ("ThresholdSwitchSwitchOnValueTextField", "ThresholdSwitchSwitchOffValueTextField")
/// with their calibration, the two scenes ("ThresholdSwitchSceneSwitchOnButton",
/// "ThresholdSwitchSceneSwitchOffButton"), Save ("ThresholdSwitchSaveButton")
/// and the menu ("ThresholdSwitchContextMenuButton": rename, delete). Save
/// refuses a switch-on value above the switch-off value.
class ThresholdSwitchDetailsPage : public QWidget
{
    Q_OBJECT

public:
    ThresholdSwitchDetailsPage(ThresholdSwitchDetailsSources sources,
                               const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

    /// The naming dialog of a rename ("Rename twilight switch", the field
    /// empty); the confirmed name goes to `rename`.
    static QCoro::Task<>
    showRenameThresholdSwitchDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                    std::function<QCoro::Task<>(QString)> rename);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *inputSection();
    QWidget *settingsSection();
    QWidget *outputSection();
    QWidget *valueRow(bool turnOn);
    QWidget *labelledRow(const QString &label, QWidget *field);
    void render();
    void save();
    void openContextMenu();
    /// The settings section of the menu: rename and delete.
    std::vector<QvContextMenuList> createContextMenuEntries();
    void showSwitchOnOffSceneSelection(bool switchOn);
    void showSensorSelection();
    void openSensorFloorPlan();
    void leave();

    ThresholdSwitchDetailsSources m_sources;
    const l10n::AppLocalizations &m_texts;
    QvAppBarTitle *m_title;
    QvTonalButton *m_save;
    QvSelectionFormField *m_sensor = nullptr;
    QvTextInputField *m_sensorValue = nullptr;
    QvTextInputField *m_turnOn = nullptr;
    QvTextInputField *m_turnOff = nullptr;
    QvSelectionFormField *m_switchOnScenes = nullptr;
    QvSelectionFormField *m_switchOffScenes = nullptr;
    /// The floor-plan page was opened and has not come back yet.
    bool m_awaitingFloorPlan = false;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
