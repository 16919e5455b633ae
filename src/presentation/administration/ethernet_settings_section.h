#pragma once

#include "application/network/network_settings_state.h"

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

/// The Ethernet part of the network settings page: one interface, or a tab
/// per interface when the gateway has several, each with its address mode
/// and, for manual addresses, its address rows and DHCP-server switch.
class EthernetSettingsSection : public QWidget
{
    Q_OBJECT

public:
    EthernetSettingsSection(const l10n::AppLocalizations &texts,
                            std::shared_ptr<application::NetworkSettingsCubit> holder,
                            QWidget *parent = nullptr);

    /// Rebuilds what the state changed; fields being typed into stay when
    /// only their own values changed.
    void render(const application::NetworkSettingsState &state);

private:
    QWidget *build(const application::NetworkSettingsState &state);
    QWidget *interfaceWidgets(const application::NetworkSettingsState &state, int index);

    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::NetworkSettingsCubit> m_holder;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QString m_signature;
    int m_currentTab = 0;
};

} // namespace orbilume::presentation
