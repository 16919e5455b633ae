#pragma once

#include "application/device_interfaces_management/get_device_interface_state.h"
#include "core/ordered_set.h"
#include "core/subscription.h"
#include "domain/device_interfaces/device_interface.h"
#include "domain/devices/physical_device.h"
#include "presentation/kit/qv_grid_items.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class DeviceInterfaceManagementBloc;
class GatewayUpdateCubit;
class GetDeviceInterfaceCubit;
class GetPhysicalDevicesCubit;
class MenubarNavigationCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class QvAppBarActionButton;
struct QvPageContainerOptions;

/// The DALI lines of a premium gateway: those in use and those found in
/// the network, filtered by MAC address. Lines are taken into use (one or
/// all), added by hand, taken out of use (selection and delete sheet),
/// searched (one or all), opened, and the couplers' firmware updated.
class DeviceInterfaceOverviewPage : public QWidget
{
    Q_OBJECT

public:
    struct Holders
    {
        std::shared_ptr<application::GetDeviceInterfaceCubit> interfaces;
        std::shared_ptr<application::DeviceInterfaceManagementBloc> commands;
        std::shared_ptr<application::GatewayUpdateCubit> gatewayUpdate;
        std::shared_ptr<application::GetPhysicalDevicesCubit> physicalDevices;
        /// Other pages ask the devices page to show a physical device
        /// through it (the device as the navigation data); none: no such asks.
        std::shared_ptr<application::MenubarNavigationCubit> navigation = nullptr;
    };
    using Frame = std::function<QWidget *(QvPageContainerOptions)>;
    /// Opens the details of a line in use, or of the first line in use when
    /// none is given, with the side sheet of the device when one is given.
    using OpenDetails = std::function<void(std::optional<domain::DeviceInterface>,
                                           std::optional<domain::AnyPhysicalDevice>)>;

    DeviceInterfaceOverviewPage(Holders holders, OpenDetails openDetails, const Frame &frame,
                                const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

    void setSearchText(const QString &text);
    void toggleSelection(const domain::DeviceInterface &line);
    void reload();
    void addManually();
    void startGatewayUpdate();
    QCoro::Task<> showGatewayUpdate();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    /// What a line's tile shows and does.
    struct ShownLine
    {
        application::DeviceInterfaceState entry;
        bool selected = false;
        bool failing = false;
        /// Whether any line is selected: a tile then offers no search.
        bool selecting = false;

        bool operator==(const ShownLine &) const = default;
    };

    void render();
    /// The lines as a lazy grid that stays across renders, so that only the
    /// tiles whose line changed are built anew; an info tile when none.
    QWidget *grid(const std::vector<application::DeviceInterfaceState> &entries, bool inUse);
    QWidget *lineTile(const ShownLine &shown, bool inUse);
    /// Shows the delete sheet below the page while lines are selected.
    void followSelection();
    static QCoro::Task<> askToDelete(QPointer<DeviceInterfaceOverviewPage> page);
    /// Opens the details of a device another page asked for, once the lines are known.
    void showRequestedDevice();

    Holders m_holders;
    OpenDetails m_openDetails;
    const l10n::AppLocalizations &m_texts;
    QString m_search;
    core::OrderedSet<QString> m_selected;
    class QvBottomSheet *m_sheet = nullptr;
    /// The lists of the last read; a failed read keeps them.
    core::OrderedSet<application::DeviceInterfaceState> m_lastUsed;
    core::OrderedSet<application::DeviceInterfaceState> m_lastAvailable;
    bool m_loading = true;
    bool m_hasLoaded = false;
    /// The in-use part shows its grid; its title's arrow folds it away.
    bool m_usedExpanded = true;
    QvAppBarActionButton *m_update = nullptr;
    QVBoxLayout *m_content = nullptr;
    QPointer<QvGridView> m_usedGrid;
    QPointer<QvGridView> m_availableGrid;
    QvGridItems<ShownLine> m_usedItems;
    QvGridItems<ShownLine> m_availableItems;
    std::vector<core::Subscription> m_subscriptions;
};

} // namespace orbilume::presentation
