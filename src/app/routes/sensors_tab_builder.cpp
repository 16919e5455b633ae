/*
 * Builds the sensors tab and places it in an existing inputs page. It combines device lists,
 * filter and identify holder from the session with the selection and event holders passed in by
 * the page, and adds callbacks for titles, images and navigation. Those callbacks run after this
 * function has returned, so they capture shared pointers, a guarded page pointer or pointers to
 * longer-lived objects, and no local by reference.
 */
#include "sensors_tab_builder.h"

#include "app/session_context.h"
#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/device_management/identify_devices_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selected_inputs_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/service_registry.h"
#include "l10n/app_localizations.h"
#include "presentation/inputs/inputs_presentation.h"
#include "presentation/inputs/overview_sensors_tab.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"

#include <QPointer>

namespace orbilume::app {

void addSensorsTab(QWidget *inputsPage, core::ServiceRegistry &registry,
                   const SessionContext &session, SensorsTabShared shared)
{
    const auto texts = registry.get<l10n::AppLocalizations>();
    auto navigation = session.navigation();
    // The title callback keeps this plain pointer, so the localizations must stay alive beyond
    // this call.
    const l10n::AppLocalizations *words = texts.get();
    auto presentation =
        std::make_shared<presentation::InputsPresentation>(*texts, shared.gatewayVariant);
    // Becomes null when the inputs page is deleted, which lets the details callback detect that
    // the page is gone.
    const QPointer<QWidget> page(inputsPage);
    // Copied, not moved, because it is needed twice: by the tab itself and by the callback that
    // opens the details. The two selection holders are used once and are moved out of shared.
    auto events = shared.events;
    auto *tab = new presentation::OverviewSensorsTab(
        presentation::SensorsTabSources{
            .physicalDevices = session.holder<application::GetPhysicalDevicesCubit>(),
            .logicalDevices = session.holder<application::GetLogicalDevicesCubit>(),
            .filter = session.structureFilter(),
            .selection = std::move(shared.selection),
            .groupSelection = std::move(shared.groupSelection),
            .events = events,
            .identify = session.holder<application::IdentifyDevicesCubit>(),
            .title =
                [words](const domain::PhysicalDevice &device) {
                    // A device with an empty product description gets the generic sensor label;
                    // any other is titled by its description.
                    const QString description = device.productDescription();
                    return description.isEmpty() ? words->label_generic_sensor() : description;
                },
            .image = [presentation](const domain::PhysicalDevice &device) -> QWidget * {
                return presentation->overviewPageImageForDevice(device);
            },
            .openDetails =
                [page, events](domain::AnyPhysicalDevice device) {
                    // The router is looked up at the time of the call, through the page's place in
                    // the widget tree. If the page is gone or has no router, nothing happens.
                    if (presentation::StackRouter *router =
                            page ? presentation::StackRouter::of(page) : nullptr) {
                        // The details page receives the same event holder as the tab, so both work
                        // on one state.
                        router->push(
                            presentation::InputDetailsRoute(presentation::InputDetailsRouteArgs{
                                .physicalDevice = std::move(device),
                                .eventManagementCubit = events,
                                .key = QStringLiteral("InputDetailsSensorSection")}));
                    }
                },
            .openDevicesTab =
                [navigation] { navigation->navigateToPage(application::MenubarPageId::devices); },
        },
        *texts);
    presentation::placeSensorsTab(inputsPage, tab);
}

} // namespace orbilume::app
