/*
 * Shows the gateway's interfaces from the desired network settings and turns edits into changed
 * interface settings for the shared state holder. A render call compares a signature of the state
 * with the previous one and replaces the whole content widget when they differ, so address fields
 * survive while just their text changes. One interface is laid out directly, several go behind
 * tabs. The callbacks of the widgets write to the holder and leave the widgets alone; what is on
 * screen follows when render is called with the resulting state.
 */
#include "ethernet_settings_section.h"

#include "address_widgets.h"

#include "application/network/network_settings_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tab.h"
#include "presentation/kit/theme_manager.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::AddressMode;
using application::NetworkSettingsState;
using domain::NetworkInterfaceSettings;

namespace {

/// Everything the section shows except what is typed into address fields.
QString signatureOf(const NetworkSettingsState &state)
{
    // The signature starts with whether the section title is shown, so it holds at least "0" or
    // "1" even without interfaces.
    QStringList parts{QString::number(state.orbilumeNetworkSettings
                                      && state.orbilumeNetworkSettings->ethernetSettings)};
    if (const auto &interfaces = state.desiredNetworkSettings.interfaces) {
        for (const NetworkInterfaceSettings &interface : *interfaces) {
            const auto &address = interface.address;
            // Of the address, just the presence of it and of its optional parts counts, not their
            // text; otherwise a keystroke would rebuild the field being typed into. The DHCP
            // server takes two parts so that unset ("0|0") differs from switched off ("0|1"). With
            // the title shown, an interface eth0 that uses DHCP and has neither server setting nor
            // address gives "1|eth0|1|0|0|0|0|0|0".
            parts << interface.name << QString::number(interface.useDhcp)
                  << QString::number(interface.enableDhcpServer.value_or(false))
                  << QString::number(interface.enableDhcpServer.has_value())
                  << QString::number(address.has_value())
                  << QString::number(address && address->gateway.has_value())
                  << QString::number(address && address->broadcast.has_value())
                  << QString::number(address && address->dnsServer.has_value());
        }
    }
    return parts.join(u'|');
}

} // namespace

EthernetSettingsSection::EthernetSettingsSection(
    const l10n::AppLocalizations &texts, std::shared_ptr<application::NetworkSettingsCubit> holder,
    QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_holder(std::move(holder))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("EthernetSettings"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void EthernetSettingsSection::render(const NetworkSettingsState &state)
{
    const QString signature = signatureOf(state);
    // The first call builds in any case, because there is no content yet.
    if (m_content && signature == m_signature) {
        return;
    }
    m_signature = signature;
    if (m_content) {
        m_layout->removeWidget(m_content);
        // Deleted later, not at once: the change that led here may come from a widget inside the
        // old content whose callback is still running.
        m_content->deleteLater();
    }
    m_content = build(state);
    m_layout->addWidget(m_content);
}

QWidget *EthernetSettingsSection::build(const NetworkSettingsState &state)
{
    // Made without a parent; render adds it to the section's layout, which takes it over.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::lg()));
    if (state.orbilumeNetworkSettings && state.orbilumeNetworkSettings->ethernetSettings) {
        column->addSpacing(Insets::px(Insets::xxl()));
        column->addWidget(new QvLabel(m_texts.network_settings_ethernet_settings_title(),
                                      qvTheme().texts.settingsSectionTitle));
    }
    // With no interfaces neither branch runs, and the content holds at most the title.
    const int count = state.getNumberOfInterfaces();
    if (count == 1) {
        column->addWidget(interfaceWidgets(state, 0));
    } else if (count > 1) {
        std::vector<QvTab *> tabs;
        auto *pages = new QStackedWidget;
        for (int i = 0; i < count; ++i) {
            // Reading the list here relies on a positive count meaning that the list exists and
            // has at least that many entries.
            tabs.push_back(
                new QvTab(std::nullopt, state.desiredNetworkSettings.interfaces->at(i).name));
            pages->addWidget(interfaceWidgets(state, i));
        }
        auto *bar = new QvTabBar(std::move(tabs));
        bar->setObjectName(QStringLiteral("NetworkInterfaceTabs"));
        // The chosen tab outlives a rebuild, but the list may have become shorter: with tab 2 open
        // and two interfaces left, min(2, 1) selects tab 1. Bar and pages are set before the
        // signal is connected, so both start on the same index.
        m_currentTab = std::min(m_currentTab, count - 1);
        bar->setCurrentIndex(m_currentTab);
        pages->setCurrentIndex(m_currentTab);
        // The stacked pages are the context of the connection, so it ends with them when a rebuild
        // deletes the old content.
        connect(bar, &QvTabBar::currentChanged, pages, [this, pages](int index) {
            m_currentTab = index;
            pages->setCurrentIndex(index);
        });
        column->addWidget(bar);
        column->addWidget(pages);
    }
    return content;
}

QWidget *EthernetSettingsSection::interfaceWidgets(const NetworkSettingsState &state, int index)
{
    // A copy, because the callbacks below outlive the state passed in.
    const NetworkInterfaceSettings interface = state.desiredNetworkSettings.interfaces->at(index);
    const QString prefix = QStringLiteral("Interface%1").arg(interface.name);
    auto holder = m_holder;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::lg()));
    column->addWidget(new AddressModeWidget(
        m_texts, interface.useDhcp ? AddressMode::dhcp : AddressMode::manually,
        [holder, interface](AddressMode mode) {
            NetworkInterfaceSettings changed = interface;
            changed.useDhcp = mode == AddressMode::dhcp;
            holder->setNetworkInterfaceSettings(changed);
        },
        prefix));
    // The address rows exist for manual addresses alone. A switch of the mode changes the
    // signature, so the next render adds or removes them.
    if (!interface.useDhcp) {
        const QString name = interface.name;
        // The interface as the holder has it at the time of the change.
        const auto current = [holder, name]() -> std::optional<NetworkInterfaceSettings> {
            // Looked up by name on every edit, since typing an address does not rebuild these
            // widgets and a copy captured at build time would miss what was typed since. Without
            // the list, or without an interface of that name, the result is empty.
            const auto &interfaces = holder->state().desiredNetworkSettings.interfaces;
            if (!interfaces) {
                return std::nullopt;
            }
            for (const NetworkInterfaceSettings &candidate : *interfaces) {
                if (candidate.name == name) {
                    return candidate;
                }
            }
            return std::nullopt;
        };
        // An interface without an address starts with empty texts; gateway and DNS server are
        // present but empty, not unset.
        auto *address = new AddressWidget(
            m_texts,
            AddressWidget::Options{
                .address = interface.address.value_or(domain::NetworkAddress{
                    .address = {}, .netmask = {}, .gateway = QString(), .dnsServer = QString()}),
                .enableDhcpServer = interface.enableDhcpServer,
                .onAddressChanged =
                    [holder, current](domain::NetworkAddress changed) {
                        // An edit for an interface the holder no longer has is dropped.
                        if (std::optional<NetworkInterfaceSettings> edited = current()) {
                            edited->address = std::move(changed);
                            holder->setNetworkInterfaceSettings(*edited);
                        }
                    },
                .onDhcpServerChanged =
                    [holder, interface](bool serve) {
                        NetworkInterfaceSettings changed = interface;
                        changed.enableDhcpServer = serve;
                        holder->setNetworkInterfaceSettings(changed);
                    },
                .keyPrefix = prefix,
                .phone = QvResponsive::isPhone(this),
            });
        address->setContentsMargins(30, 0, 30, 0);
        column->addWidget(address);
    }
    return content;
}

} // namespace orbilume::presentation
