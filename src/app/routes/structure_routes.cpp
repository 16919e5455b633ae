/*
 * Registers the building structure overview and the import page, and builds both. An import
 * started on the overview ends in a callback that pushes the import page with the read result and
 * the building; that page pops itself when it is left. Both pages are wrapped in a container with
 * an app bar that takes its sources and error dialogs from the open session. Callbacks hold the
 * page through a QPointer and look up the router when they run, so they do nothing once the page
 * is deleted.
 */
#include "structure_routes.h"

#include "app/session_context.h"
#include "application/building_structure/building_structure_customization_cubit.h"
#include "application/building_structure/building_structure_file_import_cubit.h"
#include "application/building_structure/building_structure_overview_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/clock.h"
#include "core/detach.h"
#include "core/service_registry.h"
#include "domain/building_structure/building_repository.h"
#include "l10n/app_localizations.h"
#include "presentation/building_structure/import_structure_process.h"
#include "presentation/building_structure/structure_import_page.h"
#include "presentation/building_structure/structure_overview_page.h"
#include "presentation/kit/app_icons.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_status_action_button.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/structure/building_structure_status_dialog.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/stack_router.h"

namespace orbilume::app {

using namespace presentation;

namespace {

// The builders are passed in so that the page can ask, each time it is built, whether the
// assignment route is registered.
QWidget *structureOverviewPage(const RouteContext &context, const RouteBuilders &builders)
{
    const SessionContext &session = context.currentSession();
    core::ServiceRegistry &registry = *context.registry;
    auto texts = registry.get<l10n::AppLocalizations>();
    auto overview = registry.get<application::BuildingStructureOverviewCubit>();
    auto filter = session.structureFilter();

    StructureOverviewPage::Actions actions;
    // Created with empty actions first, because the callbacks need a pointer to the finished page;
    // the real actions follow through setActions() below.
    auto *body = new StructureOverviewPage(overview, texts, {});
    body->tree()->setClock(registry.get<core::Clock>().get());
    QPointer<StructureOverviewPage> page(body);
    // The floor or room is chosen in the filter before its assignment opens;
    // the entry is offered once the program has the assignment page.
    if (builders.builder(DeviceAssignmentsRoute::name()) != nullptr) {
        actions.assignDevices = [page, filter](QString structureId) {
            // The selection is started and not awaited, so the route is pushed without waiting for
            // it to finish. It is started even when no router is found.
            core::detach(filter->selectStructure(structureId),
                         QStringLiteral("selecting the structure to assign"));
            if (StackRouter *router = page ? StackRouter::of(page) : nullptr) {
                router->push(DeviceAssignmentsRoute(DeviceAssignmentsRouteArgs{}));
            }
        };
    }
    // The page's import entries notify this process; a read drawing is
    // reviewed on the import page of the same tab.
    new ImportStructureProcess(
        body,
        registry.getWithParams<application::BuildingStructureFileImportCubit>(
            registry.getOrNull<domain::BuildingRepository>()),
        texts,
        [page](std::shared_ptr<const domain::ImportResult> result,
               std::shared_ptr<const domain::Building> building) {
            // The result and the building are moved into the route arguments only when there is a
            // router to push on; otherwise the finished import is dropped with the callback's
            // parameters.
            if (StackRouter *router = page ? StackRouter::of(page) : nullptr) {
                router->push(StructureImportRoute(
                    StructureImportRouteArgs{std::move(result), std::move(building)}));
            }
        });
    actions.canImport = true;
    // Has to come after the last change to actions, which is moved from here.
    body->setActions(std::move(actions));

    QvAppBarOptions bar;
    bar.title = texts->simple_text_constant_building_structure();
    // Checked once while the page is built: without premium the bar gets no menu button, and a
    // later change shows only when the page is built again.
    if (overview->isPremium()) {
        auto *menu = new QvAppBarActionButton({}, AppIcons::cog, [page] {
            if (page) {
                page->openPageMenu();
            }
        });
        menu->button()->setObjectName(QStringLiteral("StructureOverviewMenuButton"));
        bar.actions = {menu};
    }
    // The container, not the body, is returned as the route's widget.
    auto *container =
        new QvPageContainer(QvPageContainerOptions{.appBar = new QvAppBar(bar), .body = body},
                            session.sources(), session.errorDialogs(), *texts);
    container->setObjectName(QStringLiteral("StructureOverviewRoutePage"));
    return container;
}

// Expects both the building and the result in args to be non-null, as the title and subtitle read
// straight from them.
QWidget *structureImportPage(const RouteContext &context, const StructureImportRouteArgs &args)
{
    const SessionContext &session = context.currentSession();
    core::ServiceRegistry &registry = *context.registry;
    auto texts = registry.get<l10n::AppLocalizations>();
    // The parameter types are written out so that the lookup is made with shared pointers to
    // const, as the route arguments hold them.
    auto review =
        registry.getWithParams<application::BuildingStructureCustomizationCubit,
                               std::shared_ptr<const domain::ImportResult>,
                               std::shared_ptr<const domain::Building>>(args.result, args.building);
    auto *body = new StructureImportPage(
        review, registry.get<application::BuildingStructureUploadCubit>(), texts, {});
    QPointer<StructureImportPage> page(body);
    // Set after construction for the same reason as the overview's actions: the callback needs the
    // page pointer. Leaving removes the page by popping the router.
    body->setLeave([page] {
        if (StackRouter *router = page ? StackRouter::of(page) : nullptr) {
            router->pop();
        }
    });
    // No back arrow: the page is left by Cancel or after the upload.
    QvAppBarOptions bar;
    bar.title = args.building->name().text();
    bar.subtitle = args.result->source;
    // The result is copied out of args because args is only a reference valid during this call,
    // while the button can be pressed much later. The shared pointer keeps the result alive for
    // the dialog.
    bar.actions = {new QvStatusActionButton(*texts, [page, texts, result = args.result] {
        if (page) {
            openBuildingStructureStatusDialog(page.data(), texts, result);
        }
    })};
    auto *container =
        new QvPageContainer(QvPageContainerOptions{.appBar = new QvAppBar(bar), .body = body},
                            session.sources(), session.errorDialogs(), *texts);
    container->setObjectName(QStringLiteral("StructureImportRoutePage"));
    return container;
}

} // namespace

void addStructureRoutes(RouteBuilders &builders, const RouteContext &context)
{
    // The builders live as long as the program's view.
    const RouteBuilders *all = &builders;
    // The pointer is followed when the page is built, not now, so the assignment route may be
    // registered after this one and still be found.
    builders.add(StructureOverviewRoute::name(), [context, all](const PageRouteInfo &) {
        return structureOverviewPage(context, *all);
    });
    builders.add<StructureImportRoute>([context](const StructureImportRouteArgs &args) {
        return structureImportPage(context, args);
    });
}

} // namespace orbilume::app
