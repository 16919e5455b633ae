/*
 * Builds the address rows of a network interface and the choice between DHCP and manual entry.
 * AddressModeWidget lays out two radio buttons that report through the same callback.
 * AddressWidget derives its rows from the address it gets at construction and keeps a working copy
 * in m_shown. An edit runs the closure made in addRow(), which writes the text into that copy and
 * then passes the whole address to the owner, so successive edits add up.
 */
#include "address_widgets.h"

#include "ipv4_address_widget.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_radio_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::AddressMode;
using domain::NetworkAddress;

AddressModeWidget::AddressModeWidget(const l10n::AppLocalizations &texts, AddressMode mode,
                                     std::function<void(AddressMode)> onChanged,
                                     const QString &keyPrefix, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::xs()));
    column->addWidget(
        new QvLabel(texts.simple_text_constant_address(2), qvTheme().texts.sectionHeader));
    auto *dhcp = new QvRadioButton<AddressMode>(AddressMode::dhcp, mode,
                                                texts.network_settings_use_dhcp(), onChanged);
    // The name goes on the inner mark, not on the whole button; a prefix of "Lan" gives
    // "LanAddressModeDhcp".
    dhcp->mark()->setObjectName(keyPrefix + QStringLiteral("AddressModeDhcp"));
    column->addWidget(dhcp);
    auto *manual = new QvRadioButton<AddressMode>(
        AddressMode::manually, mode, texts.network_settings_manually_ipv4(), onChanged);
    manual->mark()->setObjectName(keyPrefix + QStringLiteral("AddressModeManual"));
    column->addWidget(manual);
}

AddressWidget::AddressWidget(const l10n::AppLocalizations &texts, Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_shown(m_options.address)
{
    // This column has to be in place before the first addRow(), which fetches it through layout()
    // and casts it without a check.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::sm()));
    addRow(texts.simple_text_constant_ipv4_address(), QStringLiteral("Address"), m_shown.address,
           [](NetworkAddress &a, const QString &v) { a.address = v; });
    addRow(texts.simple_text_constant_subnetmask(), QStringLiteral("Netmask"), m_shown.netmask,
           [](NetworkAddress &a, const QString &v) { a.netmask = v; });
    // An absent optional gets no row and stays absent in m_shown, since only a row's assign
    // function writes there. The set of rows is fixed here for the widget's lifetime.
    if (m_shown.gateway) {
        addRow(texts.simple_text_constant_gateway(), QStringLiteral("Gateway"), *m_shown.gateway,
               [](NetworkAddress &a, const QString &v) { a.gateway = v; });
    }
    if (m_shown.broadcast) {
        // One label for every language.
        addRow(QStringLiteral("Broadcast"), QStringLiteral("Broadcast"), *m_shown.broadcast,
               [](NetworkAddress &a, const QString &v) { a.broadcast = v; });
    }
    if (m_shown.dnsServer) {
        addRow(texts.simple_text_constant_dns_server(), QStringLiteral("DnsServer"),
               *m_shown.dnsServer, [](NetworkAddress &a, const QString &v) { a.dnsServer = v; });
    }
    // The test is for presence, not for the value: false still shows the switch, and only nullopt
    // leaves the row out.
    if (m_options.enableDhcpServer) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *toggle =
            new QvToggleSwitch(*m_options.enableDhcpServer, m_options.onDhcpServerChanged);
        toggle->control()->setObjectName(m_options.keyPrefix + QStringLiteral("DhcpServerSwitch"));
        layout->addWidget(toggle);
        layout->addWidget(new QvLabel(texts.network_settings_dhcp_server(), qvTheme().texts.body),
                          1);
        column->addWidget(row);
    }
}

void AddressWidget::addRow(const QString &label, const QString &key, const QString &value,
                           std::function<void(NetworkAddress &, const QString &)> assign)
{
    auto *input = new IPv4AddressWidget(
        value,
        [this, assign](const QString &text) {
            assign(m_shown, text);
            if (m_options.onAddressChanged) {
                m_options.onAddressChanged(m_shown);
            }
        },
        m_options.phone);
    input->setObjectName(m_options.keyPrefix + key);
    auto *row = new QWidget;
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (m_options.phone) {
        auto *rows = new QVBoxLayout(row);
        rows->setContentsMargins(0, Insets::px(Insets::xs()), 0, Insets::px(Insets::sm()));
        rows->addWidget(new QvLabel(label + u':', qvTheme().texts.body));
        rows->addWidget(input, 0, Qt::AlignLeft);
    } else {
        auto *cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 0, 0, 0);
        // The label takes all the spare width, which pushes the input to the far edge of the row.
        cells->addWidget(new QvLabel(label, qvTheme().texts.body), 1);
        cells->addWidget(input);
    }
    // Adding the row makes it a child of this widget, so the input and its closure over `this` go
    // when the widget does.
    column->addWidget(row);
}

} // namespace orbilume::presentation
