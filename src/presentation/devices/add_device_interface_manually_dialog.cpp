/*
 * Takes a MAC address, an IP address and a DALI lane, and asks the shared command holder to mark
 * that line as in use. Every text change refreshes the confirm button, which needs both fields
 * filled. Confirming parses both addresses through the domain types, shows an error at each field
 * that fails, and otherwise locks the button and starts the command detached. A coroutine waits
 * for that command and then closes the dialog.
 */
#include "add_device_interface_manually_dialog.h"

#include "application/device_interfaces_management/device_interface_management_bloc.h"
#include "core/detach.h"
#include "domain/connectivity/mac.h"
#include "domain/orbilume_system/credentials.h"
#include "domain/orbilume_system/input_error.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/text_input_formatter.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

AddDeviceInterfaceManuallyDialog::AddDeviceInterfaceManuallyDialog(
    std::shared_ptr<application::DeviceInterfaceManagementBloc> commands,
    const l10n::AppLocalizations &texts, QWidget *parent)
    : QvBaseDialog(
        QvBaseDialogOptions{.title = texts.device_interface_management_add_manually(),
                            .text = texts.device_interface_management_add_manually_info_text()},
        parent)
    , m_commands(std::move(commands))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("AddDeviceInterfaceManuallyDialog"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QvTextFieldOptions macOptions;
    macOptions.hintText = texts.simple_text_constant_mac_address();
    // The pattern admits up to 17 hex digits and colons: six pairs and five colons, as in
    // AA:BB:CC:DD:EE:FF, make 12 + 5 = 17. It also matches partial and empty text, so whether the
    // address is complete is decided in confirm().
    macOptions.inputFormatters = {
        std::make_shared<FilteringTextInputFormatter>(QStringLiteral("^[0-9a-fA-F:]{0,17}"))};
    // refreshButton() reads both fields and the confirm button, so a change may not be reported
    // before all three have been created.
    macOptions.onChanged = [this](const QString &) { refreshButton(); };
    macOptions.autofocus = true;
    m_mac = new QvTextInputField(macOptions);
    m_mac->setObjectName(QStringLiteral("MacTextField"));
    QvTextFieldOptions ipOptions;
    ipOptions.hintText = texts.simple_text_constant_ip_address();
    // The limit of 15 fits the longest dotted address, such as 192.168.100.200. Hex letters and
    // colons get through as well; domain::IP has the final word.
    ipOptions.inputFormatters = {
        std::make_shared<FilteringTextInputFormatter>(QStringLiteral("^[0-9a-fA-F.:]{0,15}"))};
    ipOptions.onChanged = [this](const QString &) { refreshButton(); };
    m_ip = new QvTextInputField(ipOptions);
    m_ip->setObjectName(QStringLiteral("IpTextField"));
    auto *lane = new QvDropdownButton<domain::DaliLane>(
        m_lane,
        {{domain::DaliLane::lane1, texts.device_interface_management_dali_lane_1()},
         {domain::DaliLane::lane2, texts.device_interface_management_dali_lane_2()}},
        [this](domain::DaliLane chosen) { m_lane = chosen; });
    lane->setObjectName(QStringLiteral("DaliLaneDropdown"));
    m_confirm = new QvTonalButton(texts.simple_text_constant_confirm(), [this] { confirm(); });
    m_confirm->setObjectName(QStringLiteral("ConfirmDialog"));
    column->addWidget(m_mac);
    column->addSpacing(Insets::px(Insets::sm()));
    column->addWidget(m_ip);
    column->addSpacing(Insets::px(Insets::med()));
    auto *laneRow = new QHBoxLayout;
    laneRow->addWidget(lane, 1);
    laneRow->addStretch(1);
    column->addLayout(laneRow);
    column->addSpacing(Insets::px(Insets::med()));
    column->addWidget(m_confirm, 0, Qt::AlignRight);
    setContent(content);
    // The first call has to wait until here, when both fields and the button exist. With both
    // fields empty it leaves the button disabled.
    refreshButton();
}

void AddDeviceInterfaceManuallyDialog::refreshButton()
{
    m_confirm->setLoading(m_busy);
    m_confirm->setEnabled(!m_busy && !m_mac->text().isEmpty() && !m_ip->text().isEmpty());
}

// Each address has its own try block, so one press can mark both fields. A constructor that throws
// leaves its optional empty and skips the line that clears the field's earlier error.
void AddDeviceInterfaceManuallyDialog::confirm()
{
    std::optional<domain::MAC> mac;
    std::optional<domain::IP> ip;
    try {
        mac = domain::MAC(m_mac->text());
        m_mac->setErrorText(std::nullopt);
    } catch (const domain::MacValidationError &) {
        m_mac->setErrorText(m_texts.device_interface_management_manual_entry_invalid_mac());
    }
    try {
        ip = domain::IP(m_ip->text());
        m_ip->setErrorText(std::nullopt);
    } catch (const domain::InputError &) {
        m_ip->setErrorText(m_texts.manual_connection_modal_error_ip_invalid());
    }
    if (!mac || !ip) {
        return;
    }
    // Other commands finish on the same holder meanwhile: only the end of
    // this one closes the dialog, with true when the line was added.
    m_busy = true;
    refreshButton();
    core::detach(closeWhenAdded(m_commands->markAsInUseByIpMacAndLane(*mac, *ip, m_lane)),
                 QStringLiteral("adding a DALI line"));
}

QCoro::Task<> AddDeviceInterfaceManuallyDialog::closeWhenAdded(QCoro::Task<bool> adding)
{
    // The dialog can be destroyed while the command runs. The guarded pointer turns null in that
    // case, and no member may be touched after the await until it has been checked.
    const QPointer<AddDeviceInterfaceManuallyDialog> self(this);
    const bool added = co_await adding;
    if (!self) {
        co_return;
    }
    if (added) {
        QvBaseDialog::closeWithResult(true, this);
    } else {
        // Closing without a value keeps a failed command apart from the true of an added line. As
        // both outcomes close the dialog, m_busy is not reset.
        QvBaseDialog::close(this);
    }
}

} // namespace orbilume::presentation
