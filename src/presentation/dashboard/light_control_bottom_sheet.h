#pragma once

#include "core/clock.h"
#include "core/subscription.h"
#include "domain/groups/group.h"
#include "domain/light_management/brightness.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace orbilume::application {
class GetGroupsCubit;
struct GetGroupsState;
class GroupParametersBloc;
} // namespace orbilume::application
namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvLightParameterSlider;
class QvShimmer;
class QvToggleSwitch;

/// Where the light-control sheet sends its changes and learns that groups
/// are being updated.
struct LightControlSources
{
    std::shared_ptr<application::GroupParametersBloc> parameters;
    std::shared_ptr<application::GetGroupsCubit> groups;
    core::Clock *clock = nullptr;
};

/// The light control of one group: its name with the on/off switch
/// ("BottomSheetOnOffToggleSwitch"), the brightness slider
/// ("lightControlBrightnessSlider") and, for tunable white, the colour
/// temperature slider ("lightControlColorTemperatureSlider"). It starts
/// from the group's pending values and sends every change as one
/// parameter change of the group with its automatic control switched off.
class LightControlBottomSheet : public QWidget
{
    Q_OBJECT

public:
    LightControlBottomSheet(domain::Group group, LightControlSources sources,
                            const l10n::AppLocalizations &texts, bool isPhone,
                            QWidget *parent = nullptr);
    ~LightControlBottomSheet() override;

    /// The sheet's height for a window of this class.
    static int heightFor(QSize window);

private:
    void render();
    void showGroupsUpdating(const application::GetGroupsState &state);
    void applyChanges();

    domain::Group m_group;
    LightControlSources m_sources;
    domain::Brightness m_brightness{85};
    domain::ColorTemperature m_colorTemperature{2700, 2700, 6500};
    domain::OnState m_onState;
    bool m_onStateKnown = false;
    bool m_hasBrightness = false;
    bool m_hasColorTemperature = false;
    QvToggleSwitch *m_switch = nullptr;
    QvShimmer *m_controls = nullptr;
    QvLightParameterSlider *m_brightnessSlider = nullptr;
    QvLightParameterSlider *m_colorSlider = nullptr;
    core::Subscription m_updating;
};

/// Shows the light control of `group` as a modal bottom sheet over the
/// window of `context`; completes when the sheet is closed.
QCoro::Task<> showLightControlSheet(QPointer<QWidget> context, domain::Group group,
                                    LightControlSources sources,
                                    const l10n::AppLocalizations &texts);

} // namespace orbilume::presentation
