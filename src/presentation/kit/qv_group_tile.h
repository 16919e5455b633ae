#pragma once

#include "domain/groups/group.h"
#include "domain/scenes/light_scene.h"

#include <QWidget>

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

enum class QvGroupTileLoadingState
{
    loaded,
    partialLoaded,
    notLoaded,
};

/// What a group tile shows, computed once from the group.
struct QvGroupTileParameters
{
    QString name;
    bool isOn = false;
    bool switchEnabled = true;
    bool hasColorTemperature = false;
    /// Kelvin; 0 means none.
    int colorTemperature = 0;
    QString brightnessText;
    QString brightnessUnit;
    int numberOfLights = 0;
    int numberOfSensors = 0;
    int numberOfSwitches = 0;
    domain::Group::LightFunctionStates lightFunctionStates;
    domain::FeatureSet supportedFeatures;

    /// The group as it is now: its pending on state, brightness and colour
    /// temperature.
    static QvGroupTileParameters live(const domain::Group &group);
    /// The group as `scene` sets it: the switch off and inert, the scene's
    /// brightness (a fixed one over an automatic one), on state and colour
    /// temperature for the group, and its functions counted active.
    static QvGroupTileParameters ofScene(const domain::Group &group,
                                         const domain::LightScene &scene);
};

/// A light group as a double-width tile: its name and switch
/// ("QvGroupTile_OnOffSwitch"), its brightness ("BrightnessText") and
/// colour temperature ("QvGroupTile_ColorTemperatureText") beside its
/// counts of lights, sensors and switches, and its automatic functions.
/// Dimmed and inert unless loaded; a press calls `onTapped`.
class QvGroupTile : public QWidget
{
    Q_OBJECT

public:
    QvGroupTile(const domain::Group &group, QvGroupTileLoadingState loadingState,
                const l10n::AppLocalizations &texts, bool isSelected = false,
                std::function<void()> onTapped = {}, std::function<void(bool)> onSwitchTapped = {},
                QWidget *parent = nullptr);
    QvGroupTile(QvGroupTileParameters parameters, QvGroupTileLoadingState loadingState,
                const l10n::AppLocalizations &texts, bool isSelected = false,
                std::function<void()> onTapped = {}, std::function<void(bool)> onSwitchTapped = {},
                QWidget *parent = nullptr);

    /// The group as configured in `scene`; never selected, no working switch.
    static QvGroupTile *withSceneSettings(const domain::Group &group,
                                          QvGroupTileLoadingState loadingState,
                                          const l10n::AppLocalizations &texts,
                                          std::function<void()> onTapped,
                                          const domain::LightScene &scene);

    const QvGroupTileParameters &parameters() const { return m_parameters; }
    QvGroupTileLoadingState loadingState() const { return m_loadingState; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *header(std::function<void(bool)> onSwitchTapped, const l10n::AppLocalizations &texts);
    QWidget *details();
    QWidget *functions();

    QvGroupTileParameters m_parameters;
    QvGroupTileLoadingState m_loadingState;
    std::function<void()> m_onTapped;
};

} // namespace orbilume::presentation
