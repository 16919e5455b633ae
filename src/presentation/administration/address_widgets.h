#pragma once

#include "application/network/network_settings_state.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// "Addresses" with the choice between DHCP and manual addresses.
class AddressModeWidget : public QWidget
{
    Q_OBJECT

public:
    AddressModeWidget(const l10n::AppLocalizations &texts, application::AddressMode mode,
                      std::function<void(application::AddressMode)> onChanged,
                      const QString &keyPrefix, QWidget *parent = nullptr);
};

/// The rows of one address: IPv4 address and subnet mask always, gateway,
/// broadcast and DNS server when the address has them, each an
/// `IPv4AddressWidget` beside its label (below it on phones); for an
/// interface that reports it, the DHCP-server switch. A changed field
/// passes on a copy of the address with that field replaced.
class AddressWidget : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        domain::NetworkAddress address;
        /// Present only for interfaces that can serve DHCP.
        std::optional<bool> enableDhcpServer = std::nullopt;
        std::function<void(domain::NetworkAddress)> onAddressChanged = {};
        std::function<void(bool)> onDhcpServerChanged = {};
        QString keyPrefix = {};
        /// The rows of a phone-sized window: each label above its fields.
        bool phone = false;
    };

    AddressWidget(const l10n::AppLocalizations &texts, Options options, QWidget *parent = nullptr);

private:
    void addRow(const QString &label, const QString &key, const QString &value,
                std::function<void(domain::NetworkAddress &, const QString &)> assign);

    Options m_options;
    domain::NetworkAddress m_shown;
};

} // namespace orbilume::presentation
