#pragma once

#include "core/subscription.h"
#include "domain/orbilume_system/firmware_version.h"
#include "domain/threshold_switches/threshold_switch.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class ThresholdSwitchOverviewCubit;
}

namespace orbilume::presentation {

class AutomationTabView;

/// What the twilight-switch tab reads and drives.
struct ThresholdSwitchTabSources
{
    std::shared_ptr<application::ThresholdSwitchOverviewCubit> thresholdSwitches;
    /// The connected gateway's firmware; none when unknown.
    std::optional<domain::FirmwareVersion> gatewayVersion;
    std::function<void(domain::ThresholdSwitch)> openDetails;
};

/// The twilight-switch tab of the automation page: one tile per switch
/// (keys "ThresholdSwitchTile_<i>") with its switch; selection and the
/// delete sheet ("ThresholdSwitchBottomSheet") as on the schedules tab. On a
/// gateway older than 1.15.3 it shows only "Firmware update required".
class ThresholdSwitchOverviewTab : public QWidget
{
    Q_OBJECT

public:
    static domain::FirmwareVersion minimumVersion();

    ThresholdSwitchOverviewTab(ThresholdSwitchTabSources sources,
                               const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

    /// Whether the gateway's firmware has twilight switches.
    bool isAvailable() const { return m_available; }
    /// The create dialog of a new twilight switch.
    void createThresholdSwitch();
    /// The naming dialog of a new twilight switch; `onName` stores the
    /// confirmed name.
    static QCoro::Task<>
    showCreateThresholdSwitchDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                                    std::function<QCoro::Task<>(QString)> onName);

private:
    QWidget *content();

    ThresholdSwitchTabSources m_sources;
    const l10n::AppLocalizations &m_texts;
    AutomationTabView *m_view;
    bool m_available;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
