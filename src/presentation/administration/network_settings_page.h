#pragma once

#include "admin_page_frame.h"

#include "application/network/network_settings_state.h"
#include "core/subscription.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>

namespace orbilume::application {
class NetworkSettingsCubit;
}

namespace orbilume::presentation {

class EthernetSettingsSection;
class QvBaseDialog;
class QvInfoTile;
class QvTonalButton;
class WifiSettingsSection;

/// How the gateway is connected: the Wi-Fi section above the Ethernet
/// section, both editing the session's network-settings state holder. The
/// page loads the settings when it has none, checks what a save needs
/// (a chosen network, its password, valid manual addresses), shows the
/// saving notice while the save runs and the restart notice after it, whose
/// closing ends the session. A configuration the gateway refuses closes the
/// page. A load that fails offers "Retry" instead of reading again and again.
class NetworkSettingsPage : public QWidget
{
    Q_OBJECT

public:
    NetworkSettingsPage(AdminPageFrame frame,
                        std::shared_ptr<application::NetworkSettingsCubit> holder,
                        std::function<void()> disconnect);
    ~NetworkSettingsPage() override;

    /// The save rules, on the state of the moment.
    void saveConfiguration();

private:
    /// Starts what a change asks for: the load of the settings and the dialogs.
    void react(const application::NetworkSettingsState &state);
    void render(const application::NetworkSettingsState &state);
    void handleDialogs(const application::NetworkSettingsState &state);
    void saveConfiguration(application::NetworkSettingsState state);
    void backButtonPressed();
    void discardChanges();
    void showNotice(const QString &key, const QString &title, const QString &text,
                    const QString &button, std::function<void()> afterwards);
    void askPasswordThenSave(QString ssid);
    QCoro::Task<> askPasswordAndSave(QString ssid);

    AdminPageFrame m_frame;
    std::shared_ptr<application::NetworkSettingsCubit> m_holder;
    std::function<void()> m_disconnect;
    WifiSettingsSection *m_wifi;
    EthernetSettingsSection *m_ethernet;
    QvInfoTile *m_loadFailed;
    QvTonalButton *m_save;
    bool m_savingDialogOpen = false;
    QPointer<QvBaseDialog> m_savingDialog;
    bool m_rebootDialogOpen = false;
    bool m_wrongConfigurationShown = false;
    bool m_previousWasLoading = false;
    bool m_loadHasFailed = false;
    core::Subscription m_reactions;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
