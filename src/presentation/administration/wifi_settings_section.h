#pragma once

#include "application/network/network_settings_state.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace orbilume::application {
class NetworkSettingsCubit;
}

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvShimmer;

/// The Wi-Fi part of the network settings page: Wi-Fi on or off, the role
/// (own hotspot or client), the hotspot's channel, the visible networks
/// with the client's address mode and addresses. Every control edits the
/// desired settings of the state holder; nothing is sent before "Save". It
/// is dimmed and takes no input while the gateway's settings are unknown,
/// and absent on a gateway without Wi-Fi.
class WifiSettingsSection : public QWidget
{
    Q_OBJECT

public:
    WifiSettingsSection(const l10n::AppLocalizations &texts,
                        std::shared_ptr<application::NetworkSettingsCubit> holder,
                        QWidget *parent = nullptr);

    /// Rebuilds what the state changed; fields being typed into stay when
    /// only their own values changed.
    void render(const application::NetworkSettingsState &state);

private:
    QWidget *build(const application::NetworkSettingsState &state);
    QWidget *roleWidgets(const application::NetworkSettingsState &state);
    QWidget *networkList(const application::NetworkSettingsState &state);
    void askPassword(QString ssid);
    QCoro::Task<> askPasswordAndChoose(QString ssid);

    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::NetworkSettingsCubit> m_holder;
    QVBoxLayout *m_layout;
    QvShimmer *m_shimmer = nullptr;
    QString m_signature;
};

} // namespace orbilume::presentation
