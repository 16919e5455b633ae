/*
 * Shows the gateway's Wi-Fi settings and passes the user's changes to the network settings holder.
 * The widgets store no choice of their own: a change goes to the holder, and render is handed the
 * resulting state. There a signature text decides whether the content is rebuilt as a whole or
 * left alone. Picking a network first runs the password dialog in a coroutine and reaches the
 * holder just when a password was given.
 */
#include "wifi_settings_section.h"

#include "address_widgets.h"
#include "network_list_item.h"
#include "wifi_password_dialog.h"

#include "application/network/network_settings_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_radio_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::AddressMode;
using application::NetworkSettingsState;
using application::WifiHotspotMode;

namespace {

// The real connection is tested before the wanted one. If the gateway is connected to "Office" and
// the user has chosen "Home", then "Office" is connected, "Home" is connecting and any other
// network is not connected. Once "Home" is really connected, the first test catches it although it
// is still the wanted one.
ClientConnectionStatus statusOf(const NetworkSettingsState &state, const QString &name)
{
    if (state.isConnectedToHotspot(name)) {
        return ClientConnectionStatus::connected;
    }
    if (state.desiredNetworkSettings.wifiClientSsid == name) {
        return ClientConnectionStatus::connectingToHotspot;
    }
    return ClientConnectionStatus::notConnected;
}

/// Everything the section shows except what is typed into address fields:
/// the section is rebuilt only when this changes.
QString signatureOf(const NetworkSettingsState &state)
{
    const auto &d = state.desiredNetworkSettings;
    const auto &s = state.orbilumeNetworkSettings;
    // The first four parts are flags. With settings present, loading finished, Wi-Fi available and
    // hotspot settings known, the text begins with "1|0|1|1". Anything new that the section shows
    // must be added to this function, or a change in it will not appear.
    QStringList parts{QString::number(s.has_value()),
                      QString::number(d.isLoading),
                      QString::number(s && s->hasActiveWifi.has_value()),
                      QString::number(s && s->hotspotSettings.has_value()),
                      QString::number(d.wifiEnabled),
                      QString::number(int(d.hotspotMode)),
                      QString::number(d.wifiChannel),
                      QString::number(int(d.wifiAddressMode)),
                      d.wifiClientSsid.value_or(QString())};
    // Each network adds its name, signal quality and status, so a new order, a changed signal or a
    // finished connection also leads to a rebuild.
    if (s && s->hotspotSettings) {
        for (const auto &network : s->hotspotSettings->availableHotspots) {
            parts << network.name << QString::number(network.signalQuality)
                  << QString::number(int(statusOf(state, network.name)));
        }
    }
    // Only whether the optional addresses exist is recorded, not their text. Typing sends the
    // changed address to the holder, and if its text counted here, the resulting state would
    // replace the very field being typed in.
    if (const auto &address = d.wifiClientAddress) {
        parts << QString::number(address->gateway.has_value())
              << QString::number(address->broadcast.has_value())
              << QString::number(address->dnsServer.has_value());
    }
    return parts.join(u'|');
}

} // namespace

// Leaves the section empty; its content appears with the first call of render.
WifiSettingsSection::WifiSettingsSection(const l10n::AppLocalizations &texts,
                                         std::shared_ptr<application::NetworkSettingsCubit> holder,
                                         QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_holder(std::move(holder))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("WifiSettings"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void WifiSettingsSection::render(const NetworkSettingsState &state)
{
    const QString signature = signatureOf(state);
    // m_shimmer is null until the first render, which therefore builds even if the signature
    // matches the empty initial text.
    if (m_shimmer && signature == m_signature) {
        return;
    }
    m_signature = signature;
    if (m_shimmer) {
        m_layout->removeWidget(m_shimmer);
        // Deletion is postponed because render may be running inside a handler of one of the old
        // widgets, such as the switch that caused the change. It is taken out of the layout first,
        // so the old and the new content do not share the space.
        m_shimmer->deleteLater();
    }
    // Until the gateway's settings have arrived, the content is built from the desired settings
    // and shown as loading.
    const bool unknown = !state.orbilumeNetworkSettings.has_value();
    m_shimmer = new QvShimmer(build(state), unknown, unknown);
    m_layout->addWidget(m_shimmer);
}

QWidget *WifiSettingsSection::build(const NetworkSettingsState &state)
{
    const auto &d = state.desiredNetworkSettings;
    const auto &s = state.orbilumeNetworkSettings;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::lg()));
    // While loading, the section is built even without settings, so that the shimmer has something
    // to cover. After loading, missing settings or missing Wi-Fi give an empty widget.
    if ((!s || !s->hasActiveWifi) && !d.isLoading) {
        // A gateway without Wi-Fi, or no settings after a failure.
        return content;
    }
    column->addSpacing(Insets::px(Insets::xl()));
    column->addWidget(new QvLabel(m_texts.network_settings_wifi_settings_title(),
                                  qvTheme().texts.settingsSectionTitle));
    auto *switchRow = new QWidget;
    auto *switchLayout = new QHBoxLayout(switchRow);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->addWidget(new QvLabel(m_texts.simple_text_constant_wifi(), qvTheme().texts.body),
                            1);
    // The callbacks hold the shared holder itself, so they do not depend on this section still
    // being there.
    auto holder = m_holder;
    auto *toggle = new QvToggleSwitch(d.wifiEnabled,
                                      [holder](bool enabled) { holder->setWifiEnabled(enabled); });
    toggle->control()->setObjectName(QStringLiteral("NetworkSettingsWifiSwitch"));
    switchLayout->addWidget(toggle);
    column->addWidget(switchRow);
    if (!d.wifiEnabled) {
        auto *hint = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.simple_text_constant_notice(),
            .text = m_texts.network_settings_wifi_disabled_hint(),
        });
        hint->setObjectName(QStringLiteral("NetworkSettingsWifiDisabledHint"));
        column->addWidget(hint);
    }
    // roleWidgets may be called only under this condition, because the network list below it reads
    // the settings and the hotspot settings without checking them.
    if (s && s->hotspotSettings && d.wifiEnabled) {
        column->addWidget(roleWidgets(state));
    }
    return content;
}

// Offers the two Wi-Fi roles and, below them, the settings of the chosen one: the channel for the
// hotspot role, or networks and addresses for the client role.
QWidget *WifiSettingsSection::roleWidgets(const NetworkSettingsState &state)
{
    const auto &d = state.desiredNetworkSettings;
    auto holder = m_holder;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::lg()));
    // Both radio buttons use this callback. The new mark and the other lower half come with the
    // rebuild, since the mode is part of the signature.
    const auto chooseRole = [holder](WifiHotspotMode mode) { holder->setWifiHotspotMode(mode); };
    auto *hotspot =
        new QvRadioButton<WifiHotspotMode>(WifiHotspotMode::hotspot, d.hotspotMode,
                                           m_texts.simple_text_constant_hotspot(), chooseRole);
    hotspot->mark()->setObjectName(QStringLiteral("NetworkSettingsHotspotMode"));
    auto *client =
        new QvRadioButton<WifiHotspotMode>(WifiHotspotMode::client, d.hotspotMode,
                                           m_texts.network_settings_connect_to_wifi(), chooseRole);
    client->mark()->setObjectName(QStringLiteral("NetworkSettingsClientMode"));
    column->addWidget(hotspot);
    column->addWidget(client);
    // The hotspot role ends here with its channel row; everything after this block belongs to the
    // client role.
    if (d.hotspotMode == WifiHotspotMode::hotspot) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            new QvLabel(m_texts.network_settings_wifi_channel(), qvTheme().texts.body), 1);
        // Channel 0 is the automatic choice. Together with channels 1 to 13 the list has 14
        // entries, and an entry's value is the number handed to the holder.
        std::vector<QvDropdownItem<int>> channels{{0, m_texts.simple_text_constant_automatic()}};
        for (int channel = 1; channel <= 13; ++channel) {
            channels.push_back({channel, QString::number(channel)});
        }
        auto *dropdown = new QvBorderedDropdownButton<int>(
            d.wifiChannel, std::move(channels),
            [holder](int channel) { holder->setWifiChannel(channel); });
        dropdown->setObjectName(QStringLiteral("NetworkSettingsWifiChannel"));
        dropdown->setMinimumWidth(200);
        layout->addWidget(dropdown);
        column->addWidget(row);
        return content;
    }
    column->addWidget(qvDivider());
    column->addWidget(networkList(state));
    column->addWidget(qvDivider());
    // The client's addresses are a block of their own, not the list's end.
    column->addSpacing(Insets::px(Insets::xl()));
    column->addWidget(new AddressModeWidget(
        m_texts, d.wifiAddressMode,
        [holder](AddressMode mode) { holder->setWifiAddressMode(mode); },
        QStringLiteral("WifiClient")));
    // Manual mode alone is not enough: the fields need an address to start from, so without one
    // just the mode choice is shown.
    if (d.wifiAddressMode == AddressMode::manually && d.wifiClientAddress) {
        auto *address =
            new AddressWidget(m_texts, AddressWidget::Options{
                                           .address = *d.wifiClientAddress,
                                           .onAddressChanged =
                                               [holder](domain::NetworkAddress changed) {
                                                   // This update does not rebuild the fields as long as
                                                   // the same optional addresses are present, because
                                                   // the signature leaves their text out.
                                                   holder->setWifiClientAddress(std::move(changed));
                                               },
                                           .keyPrefix = QStringLiteral("WifiClient"),
                                           .phone = QvResponsive::isPhone(this),
                                       });
        address->setContentsMargins(30, 0, 30, 0);
        column->addWidget(address);
    }
    return content;
}

QWidget *WifiSettingsSection::networkList(const NetworkSettingsState &state)
{
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("NetworkSettingsNetworkList"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both optionals must hold a value here; build has checked them before it asks for the role
    // widgets.
    const auto &networks = state.orbilumeNetworkSettings->hotspotSettings->availableHotspots;
    for (qsizetype i = 0; i < networks.size(); ++i) {
        // Dividers stand between entries only, so three networks get two; the lines above and
        // below the list come from roleWidgets.
        if (i > 0) {
            column->addWidget(qvDivider());
        }
        // Copied for the click handler, which runs long after the state passed to this function
        // may have gone.
        const domain::NetworkHotspot network = networks.at(i);
        auto *item = new NetworkListItem(m_texts, network, statusOf(state, network.name));
        connect(item, &QAbstractButton::clicked, this,
                [this, network] { askPassword(network.name); });
        column->addWidget(item);
    }
    return list;
}

// Starts the question without waiting for it, as a click handler cannot await. The name is moved
// into the coroutine, which keeps it as its own.
void WifiSettingsSection::askPassword(QString ssid)
{
    core::detach(askPasswordAndChoose(std::move(ssid)), QStringLiteral("Choosing a Wi-Fi network"));
}

// Belongs to the section and not to the clicked entry, so a rebuild of the list while the dialog
// is open does not disturb it.
QCoro::Task<> WifiSettingsSection::askPasswordAndChoose(QString ssid)
{
    // Has to be taken before the wait: afterwards it is the one way to tell whether the section,
    // and with it m_holder, still exists.
    const QPointer<WifiSettingsSection> self(this);
    // The name is copied into the question, because it is needed again once the password is known.
    auto asking = WifiPasswordDialog::ask(this, &m_texts, ssid);
    const std::optional<QString> password = co_await asking;
    // An empty text is a password too.
    if (self && password) {
        m_holder->setWifiClient(ssid, *password);
    }
}

} // namespace orbilume::presentation
