#include "sensors_tab_builder.h"

#include "app/session_context.h"
#include "application/light_management/device_management/get_logical_devices_cubit.h"
#include "application/light_management/device_management/get_physical_devices_cubit.h"
#include "application/light_management/device_management/identify_devices_cubit.h"
#include "application/light_management/event_management/event_management_cubit.h"
#include "application/light_management/structure_filter/structure_filter_cubit.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selected_inputs_cubit.h"
#include "core/detach.h"
#include "core/service_registry.h"
#include "l10n/app_localizations.h"
#include "presentation/inputs/overview_sensors_tab.h"
#include "presentation/kit/qv_tile.h"

namespace orbilume::app {

void addSensorsTab(QWidget *inputsPage, core::ServiceRegistry &registry,
                   const SessionContext &session,
                   std::shared_ptr<application::SelectedGroupsCubit> groupSelection)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    auto selection = registry.get<application::SelectedInputsCubit>();
    auto events = registry.get<application::EventManagementCubit>();
    auto navigation = session.navigation();
    const l10n::AppLocalizations *words = texts.get();
    auto *tab = new presentation::OverviewSensorsTab(
        presentation::SensorsTabSources{
            .physicalDevices = registry.get<application::GetPhysicalDevicesCubit>(),
            .logicalDevices = registry.get<application::GetLogicalDevicesCubit>(),
            .filter = session.structureFilter(),
            .selection = selection,
            .groupSelection = std::move(groupSelection),
            .events = events,
            .identify = registry.get<application::IdentifyDevicesCubit>(),
            .title =
                [words](const domain::PhysicalDevice &device) {
                    const QString description = device.productDescription();
                    return description.isEmpty() ? words->label_generic_sensor() : description;
                },
            .image = [](const domain::PhysicalDevice &) -> QWidget * {
                return new presentation::QvTileIcon(presentation::AppIcons::sensor);
            },
            .openDetails = {},
            .openDevicesTab =
                [navigation] { navigation->navigateToPage(application::MenubarPageId::devices); },
        },
        *texts);
    QObject::connect(tab, &QObject::destroyed, [selection, events] {
        core::detach(
            [](std::shared_ptr<application::SelectedInputsCubit> selection,
               std::shared_ptr<application::EventManagementCubit> events) -> QCoro::Task<> {
                auto closingSelection = selection->close();
                co_await closingSelection;
                auto closingEvents = events->close();
                co_await closingEvents;
            }(selection, events),
            QStringLiteral("closing the sensors tab"));
    });
    presentation::placeSensorsTab(inputsPage, tab);
}

} // namespace orbilume::app
