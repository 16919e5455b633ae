#pragma once

#include "application/monitoring_cloud/monitoring_cloud_state.h"
#include "core/subscription.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::application {
class MonitoringCloudCubit;
}

namespace orbilume::presentation {

class QvProgressDialog;

/// The cloud portal section's monitoring-cloud entry: "Activate OrbiLume
/// Cloud" ("ActivateMonitoringCloudButton") while the gateway is not
/// pushing, "Deactivate OrbiLume Cloud" ("DeactivateMonitoringCloudButton")
/// while it is or is being activated (inert then). While it is shown, each
/// new state opens its dialog over the menu: the progress of an activation,
/// then its outcome in place of the progress.
///
/// Deactivating closes the menu first (`closeMenu`) and shows the outcome on
/// `page` once the gateway answered: the deactivated dialog, or the failure.
class MonitoringCloudEntry : public QWidget
{
    Q_OBJECT

public:
    MonitoringCloudEntry(std::shared_ptr<application::MonitoringCloudCubit> cubit,
                         QPointer<QWidget> page, std::function<void()> closeMenu,
                         const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~MonitoringCloudEntry() override;

private:
    void render(application::MonitoringCloudState state);
    void react(application::MonitoringCloudState state);
    void closeProgress();

    std::shared_ptr<application::MonitoringCloudCubit> m_cubit;
    QPointer<QWidget> m_page;
    std::function<void()> m_closeMenu;
    const l10n::AppLocalizations &m_texts;
    QVBoxLayout *m_column;
    QWidget *m_entry = nullptr;
    QPointer<QvProgressDialog> m_progress;
    core::Subscription m_states;
    core::Subscription m_reactions;
};

/// Deactivates the monitoring and shows its outcome on `page`: the
/// deactivated dialog, or the failure when the gateway kept pushing.
/// `texts` are the program's, which outlive every page.
QCoro::Task<> deactivateMonitoringCloud(std::shared_ptr<application::MonitoringCloudCubit> cubit,
                                        QPointer<QWidget> page,
                                        const l10n::AppLocalizations &texts);

} // namespace orbilume::presentation
