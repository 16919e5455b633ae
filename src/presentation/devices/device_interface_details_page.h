#pragma once

#include "core/ordered_set.h"
#include "core/subscription.h"
#include "domain/device_interfaces/device_interface.h"
#include "domain/devices/logical_device.h"
#include "domain/devices/physical_device.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace orbilume::core {
class Clock;
}
namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class DeleteDevicesCubit;
class DeviceInterfaceManagementBloc;
class GetDeviceInterfaceCubit;
class GetLogicalDevicesCubit;
class GetPhysicalDevicesCubit;
template<typename T>
class UpdateStateValue;
} // namespace orbilume::application

namespace orbilume::presentation {

class BusScanProgressIndicator;
class QvAppBarActionButton;
class QvButton;
class QvLabel;
struct QvPageContainerOptions;

/// One DALI line: its name, connection and bus state, the progress of a
/// running search, and the devices found on it by kind. From here the line
/// is searched (with or without reset), its bus power set, the line control
/// sheet and each device's side sheet opened, and on premium gateways the
/// line deleted. Without a given line the first line in use is shown.
class DeviceInterfaceDetailsPage : public QWidget
{
    Q_OBJECT

public:
    struct Holders
    {
        std::shared_ptr<application::GetDeviceInterfaceCubit> interfaces;
        std::shared_ptr<application::DeviceInterfaceManagementBloc> commands;
        std::shared_ptr<application::GetPhysicalDevicesCubit> physicalDevices;
        std::shared_ptr<application::GetLogicalDevicesCubit> logicalDevices;
        /// The page's own, closed with it.
        std::shared_ptr<application::DeleteDevicesCubit> deleteDevices;
        /// Times the line-control slider's report.
        core::Clock *clock = nullptr;
    };
    struct Navigation
    {
        /// Back to the overview (premium gateways); none shows no back arrow.
        std::function<void()> back;
        /// Opens the device assignments of the line with the id.
        std::function<void(QString)> deviceAssignment;
        /// Shows the overview after the line was deleted.
        std::function<void()> overview;
    };
    /// Puts app bar and body into the session's page frame.
    using Frame = std::function<QWidget *(QvPageContainerOptions)>;

    DeviceInterfaceDetailsPage(Holders holders, bool isPremium,
                               std::optional<domain::DeviceInterface> selectedInterface,
                               std::optional<domain::AnyPhysicalDevice> selectedPhysicalDevice,
                               Navigation navigation, const Frame &frame,
                               const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~DeviceInterfaceDetailsPage() override;

    /// The line shown, if any.
    const std::optional<domain::DeviceInterface> &deviceInterface() const { return m_line; }

    void startSearch();
    void openControlSheet();
    void openDevice(domain::AnyPhysicalDevice device);
    void openSettings();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    /// The line or its devices changed: derive the line again, tell an
    /// ended search, and draw.
    void followDevices();
    /// A refused deletion is told in a dialog.
    void followDeletion(const application::UpdateStateValue<domain::AnyPhysicalDevice> &state);
    void deriveLine();
    void reportEndedSearch(const std::optional<domain::DeviceInterface> &before);
    void render();
    void renderHeader();
    void renderDevices();
    QWidget *section(const QString &key, const QString &heading,
                     const std::vector<domain::AnyPhysicalDevice> &devices);
    QWidget *deviceTile(const std::optional<domain::AnyPhysicalDevice> &device, bool loading);
    void askFullScan();
    void askPowerSupply();
    QCoro::Task<> showPowerSupplyChoice(domain::DaliBusPower current,
                                        QvDialogOptions<domain::DaliBusPower> options);
    void askDeleteInterface();
    QCoro::Task<> deleteInterfacesWhenConfirmed(std::vector<domain::DeviceInterface> lines);
    void confirmDelete(domain::AnyPhysicalDevice device);
    QCoro::Task<> deleteWhenConfirmed(domain::AnyPhysicalDevice device);

    Holders m_holders;
    bool m_isPremium;
    std::optional<domain::DeviceInterface> m_selectedInterface;
    std::optional<domain::AnyPhysicalDevice> m_selectedPhysicalDevice;
    Navigation m_navigation;
    const l10n::AppLocalizations &m_texts;
    std::optional<domain::DeviceInterface> m_line;
    /// The logical devices of the shown line's devices, in the site's order:
    /// what a tile looks its kind up in, without the whole site's list.
    core::OrderedSet<domain::AnyLogicalDevice> m_lineLogicalDevices;

    QvLabel *m_title = nullptr;
    QWidget *m_bubbles = nullptr;
    QvButton *m_search = nullptr;
    QvButton *m_control = nullptr;
    QvAppBarActionButton *m_assignment = nullptr;
    BusScanProgressIndicator *m_progress = nullptr;
    QWidget *m_header = nullptr;
    QBoxLayout *m_headerRow = nullptr;
    QHBoxLayout *m_headerButtons = nullptr;
    class QvShimmer *m_headerShimmer = nullptr;
    QVBoxLayout *m_list = nullptr;
    std::vector<core::Subscription> m_subscriptions;
};

} // namespace orbilume::presentation
