// The groups tab on its real widgets with the real holders, against the
// stand-in gateway.

#include "logged_in_session.h"

#include "application/devices/get_unassigned_lights_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/selection/selected_groups_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/groups/overview_groups_tab.h"
#include "presentation/kit/qv_app_icon.h"

#include <QAbstractButton>
#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;

class TestGroupsTab : public QObject
{
    Q_OBJECT

    /// The lighting site with light 11 in "Hall", so that Hall can be switched.
    static nlohmann::ordered_json site()
    {
        nlohmann::ordered_json site = test::lightingSite();
        auto &hall = site["rest/devices/lights/groups/101"];
        hall["deviceCount"] = 1;
        hall["devices"] = nlohmann::ordered_json::array(
            {{{"id", "11"}, {"type", "dimmablelight"}, {"name", "Spot 1"}}});
        return site;
    }

    struct Tab
    {
        test::Session session{site()};
        std::optional<domain::Group> opened;
        bool openedUnassigned = false;
        /// The session's switching holder, once the tab asked for it.
        std::shared_ptr<application::GroupParametersBloc> parameters;
        presentation::GroupsTabSources sources{
            .groups = session.get<application::GetGroupsCubit>(),
            .selection = session.get<application::SelectedGroupsCubit>(),
            .unassignedLights = session.get<application::GetUnassignedLightsCubit>(),
            .management = session.get<application::GroupManagementCubit>(),
            .parameters =
                [this] {
                    parameters = session.get<application::GroupParametersBloc>();
                    return parameters;
                },
            .openDetails =
                [this](std::optional<domain::Group> group) {
                    opened = group;
                    openedUnassigned = !group;
                },
            .createGroup = {},
            .clock = &session.clock,
        };
        std::unique_ptr<presentation::OverviewGroupsTab> widget;

        Tab()
        {
            session.preload();
            widget = std::make_unique<presentation::OverviewGroupsTab>(
                sources, *session.get<l10n::AppLocalizations>());
            widget->resize(1200, 800);
            widget->show();
            test::runUntil([this] { return tile(1) != nullptr; });
        }

        QWidget *tile(int index) const
        {
            return widget->findChild<QWidget *>(u"GroupPageTile_%1"_s.arg(index));
        }
    };

private Q_SLOTS:
    void tapOpensAndLongPressSelects()
    {
        Tab tab;
        QVERIFY(tab.tile(0) != nullptr);
        // The light icon before the count, on a wide window too.
        auto *unassigned = tab.widget->findChild<QWidget *>(u"UnassignedLightsTile"_s);
        QVERIFY(unassigned != nullptr);
        const auto icons = unassigned->findChildren<presentation::QvAppIcon *>();
        QCOMPARE(icons.size(), 1);
        QVERIFY(icons.front()->icon() == presentation::AppIcons::light);
        QVERIFY(icons.front()->isVisibleTo(unassigned));
        const auto *count = unassigned->findChild<QWidget *>(u"UnassignedLightsCount"_s);
        QVERIFY(icons.front()->mapTo(unassigned, QPoint()).x()
                < count->mapTo(unassigned, QPoint()).x());

        QTest::mouseClick(tab.tile(0), Qt::LeftButton);
        QVERIFY(tab.opened);
        QCOMPARE(tab.opened->name().text(), u"Hall"_s);

        QTest::mouseClick(tab.tile(0), Qt::RightButton);
        test::flushEvents();
        QVERIFY(tab.sources.selection->isSelected(u"101"_s));
        QVERIFY(tab.widget->findChild<QWidget *>(u"GroupOverviewBottomSheet"_s) != nullptr);

        // While selecting, a tap toggles instead of opening.
        tab.opened.reset();
        QTest::mouseClick(tab.tile(1), Qt::LeftButton);
        test::flushEvents();
        QVERIFY(!tab.opened);
        QCOMPARE(tab.sources.selection->selection().size(), 2);

        QTest::mouseClick(tab.widget->findChild<QWidget *>(u"BottomSheetCancelButton"_s),
                          Qt::LeftButton);
        test::flushEvents();
        QVERIFY(!tab.sources.selection->hasSelection());
    }

    // The count pills were as wide as the names above them (Hall 88 px,
    // Reception 136 px): grey strips like loading shapes.
    void countPillsFitTheirContent()
    {
        Tab tab;
        std::vector<int> widths;
        for (int index = 0; tab.tile(index) != nullptr; ++index) {
            const auto *pill = tab.tile(index)->findChild<QWidget *>(u"GroupPageTileCount"_s);
            QVERIFY(pill);
            const auto *name = tab.tile(index)->findChild<QWidget *>(u"GroupPageTileName"_s);
            QVERIFY(pill->width() <= pill->sizeHint().width());
            QVERIFY(pill->width() > 0);
            // Starts under the name, at the header's edge.
            QCOMPARE(pill->mapTo(tab.widget.get(), QPoint()).x()
                         <= name->mapTo(tab.widget.get(), QPoint()).x(),
                     true);
            widths.push_back(pill->width());
        }
        // One-digit counts: the same pill whatever the name.
        QCOMPARE(widths.size(), std::size_t(2));
        QCOMPARE(widths[0], widths[1]);
    }

    // A held press is a long press as soon as half a second has passed, while
    // the button is still down; letting go afterwards opens nothing.
    void longPressFiresWhileHeld()
    {
        Tab tab;
        QWidget *hall = tab.tile(0);
        const QPoint centre = hall->rect().center();
        QTest::mousePress(hall, Qt::LeftButton, {}, centre);
        tab.session.clock.advance(core::Milliseconds(499));
        test::flushEvents();
        QVERIFY(!tab.sources.selection->hasSelection());
        tab.session.clock.advance(core::Milliseconds(1));
        test::flushEvents();
        QVERIFY(tab.sources.selection->isSelected(u"101"_s));
        QVERIFY(tab.widget->findChild<QWidget *>(u"GroupOverviewBottomSheet"_s) != nullptr);
        // The grid was rebuilt under the pointer; the release lands on the new tile.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::mouseRelease(tab.tile(0), Qt::LeftButton, {}, centre);
        test::flushEvents();
        QVERIFY(!tab.opened);
        QCOMPARE(tab.sources.selection->selection().size(), 1);

        // A press let go before the half second is a tap: it toggles while selecting.
        QWidget *office = tab.tile(1);
        QTest::mousePress(office, Qt::LeftButton, {}, office->rect().center());
        tab.session.clock.advance(core::Milliseconds(200));
        QTest::mouseRelease(office, Qt::LeftButton, {}, office->rect().center());
        test::flushEvents();
        tab.session.clock.advance(core::Milliseconds(1000));
        test::flushEvents();
        QCOMPARE(tab.sources.selection->selection().size(), 2);
        QVERIFY(!tab.opened);
    }

    void unassignedLightsButtonOpensThem()
    {
        Tab tab;
        auto *button = tab.widget->findChild<QAbstractButton *>(u"UnassignedLightsButton"_s);
        QVERIFY(button != nullptr);
        button->click();
        QVERIFY(tab.openedUnassigned);
    }

    void switchSendsTheOnStateOnce()
    {
        Tab tab;
        tab.session.standIn->clearRequestLog();
        auto *toggle = tab.tile(0)->findChild<QWidget *>(u"GroupPageTileSwitch"_s);
        QVERIFY(toggle != nullptr);
        auto *control = toggle->findChild<QAbstractButton *>();
        QVERIFY(control != nullptr && control->isEnabled());
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        QVERIFY(test::runUntil([&] {
            for (const auto &request : tab.session.standIn->requestLog()) {
                if (request.method == "PUT" || request.method == "POST") {
                    return true;
                }
            }
            return false;
        }));
        tab.session.clock.advance(application::GroupParametersBloc::kSettleDelay);
        test::flushEvents();
        // The holder is the session's: it outlives the tab.
        QVERIFY(tab.parameters != nullptr);
        tab.widget.reset();
        test::flushEvents();
        QVERIFY(!tab.parameters->isClosed());
        test::runTask(tab.parameters->close());
    }
};

QTEST_MAIN(TestGroupsTab)
#include "tst_groups_tab.moc"
