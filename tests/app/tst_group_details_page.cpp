// The group details page on its real widgets with the real holders,
// against the stand-in gateway.

#include "logged_in_session.h"

#include "app/session_context.h"
#include "application/groups/get_group_lights_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_lights_management_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/selection/selected_lights_cubit.h"
#include "domain/groups/group_repository.h"
#include "l10n/app_localizations.h"
#include "presentation/groups/group_details_page.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/app_state_holders.h"
#include "presentation/shell/stack_router.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;

class TestGroupDetailsPage : public QObject
{
    Q_OBJECT

    /// The lighting site with lights 11 and 12 in "Hall".
    static nlohmann::ordered_json site()
    {
        nlohmann::ordered_json site = test::lightingSite();
        auto &hall = site["rest/devices/lights/groups/101"];
        hall["deviceCount"] = 2;
        hall["devices"] = nlohmann::ordered_json::array(
            {{{"id", "11"}, {"type", "dimmablelight"}, {"name", "Spot 1"}},
             {{"id", "12"}, {"type", "dimmablelight"}, {"name", "Spot 2"}}});
        return site;
    }

private Q_SLOTS:
    void selectedLightMovesToTheTappedGroup()
    {
        test::Session session(site());
        QVERIFY(session.loggedIn());
        session.preload();
        presentation::AppStateHolders holders(session.registry);
        app::SessionContext context(session.registry, holders, {});
        auto groups = session.get<application::GetGroupsCubit>();
        test::runTask(groups->getAllGroups());
        const domain::Group hall = *session.get<domain::GroupRepository>()->getById(u"101"_s);
        auto lights = session.get<application::GetGroupLightsCubit>();
        presentation::GroupDetailsPage page(
            presentation::GroupDetailsSources{
                .group = hall,
                .groups = groups,
                .lights = lights,
                .loadLights = [lights] { return lights->loadGroupLights(u"101"_s); },
                .selection = session.get<application::SelectedLightsCubit>(),
                .moving = session.get<application::GroupLightsManagementCubit>(),
                .management = session.get<application::GroupManagementCubit>(),
                .page = context.sources(),
                .errorDialogs = &context.errorDialogs(),
            },
            *session.get<l10n::AppLocalizations>());
        page.resize(1280, 900);
        page.show();
        QVERIFY(test::runUntil(
            [&] { return page.findChild<QWidget *>(u"luminaire_num_1"_s) != nullptr; }));

        QTest::mouseClick(page.findChild<QWidget *>(u"luminaire_num_0"_s), Qt::LeftButton);
        test::flushEvents();
        QWidget *office = nullptr;
        QVERIFY(test::runUntil([&] {
            office = page.findChild<QWidget *>(u"AssignGroupTile_0"_s);
            return office != nullptr && office->isEnabled();
        }));
        session.standIn->clearRequestLog();
        QTest::mouseClick(office, Qt::LeftButton);

        QVERIFY(test::runUntil([&] {
            const auto *loaded = std::get_if<application::GetLightsLoaded>(&lights->state());
            return loaded != nullptr && loaded->allLightsCount() == 1;
        }));
        QVERIFY(!session.standIn->requestLog().empty());
        QVERIFY(!session.get<domain::GroupRepository>()->getById(u"102"_s)->lightIds().isEmpty());
    }

    void pageLeavesWhenItsGroupIsDeletedElsewhere()
    {
        test::Session session(site());
        QVERIFY(session.loggedIn());
        session.preload();
        presentation::AppStateHolders holders(session.registry);
        app::SessionContext context(session.registry, holders, {});
        auto builders = std::make_shared<presentation::RouteBuilders>();
        builders->add(presentation::InputOverviewRoute::name(),
                      [](const presentation::PageRouteInfo &) { return new QWidget; });
        test::Session *shared = &session;
        app::SessionContext *pageContext = &context;
        builders->add(
            presentation::GroupDetailsRoute::name(),
            [shared, pageContext](const presentation::PageRouteInfo &route) {
                const auto group = route.args<presentation::GroupDetailsRouteArgs>()->group;
                auto lights = shared->get<application::GetGroupLightsCubit>();
                const QString id = group->id();
                return new presentation::GroupDetailsPage(
                    presentation::GroupDetailsSources{
                        .group = group,
                        .groups = shared->get<application::GetGroupsCubit>(),
                        .lights = lights,
                        .loadLights = [lights, id] { return lights->loadGroupLights(id); },
                        .selection = shared->get<application::SelectedLightsCubit>(),
                        .moving = shared->get<application::GroupLightsManagementCubit>(),
                        .management = shared->get<application::GroupManagementCubit>(),
                        .page = pageContext->sources(),
                        .errorDialogs = &pageContext->errorDialogs(),
                    },
                    *shared->get<l10n::AppLocalizations>());
            });
        presentation::StackRouter router(u"InputsTabRouter"_s, builders);
        router.resize(1280, 900);
        router.show();
        router.push(presentation::InputOverviewRoute());
        const domain::Group hall =
            test::runTask(session.get<domain::GroupRepository>()->findByIds({u"101"_s})).first();
        router.push(
            presentation::GroupDetailsRoute(presentation::GroupDetailsRouteArgs{.group = hall}));
        QVERIFY(test::runUntil(
            [&] { return router.findChild<QWidget *>(u"GroupDetailsGrid"_s) != nullptr; }));

        auto elsewhere = session.get<application::GroupManagementCubit>();
        test::runTask(elsewhere->deleteGroups({hall}));

        QVERIFY(test::runUntil([&] {
            return router.routeNames() == QStringList{presentation::InputOverviewRoute::name()};
        }));
    }
};

QTEST_MAIN(TestGroupDetailsPage)
#include "tst_group_details_page.moc"
