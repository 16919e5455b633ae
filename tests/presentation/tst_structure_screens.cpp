#include "application/light_management/building_structure/building_structure_customization_cubit.h"
#include "application/light_management/building_structure/building_structure_overview_cubit.h"
#include "domain/building_structure/building_factory.h"
#include "domain/building_structure/structure_group_relations.h"
#include "l10n/app_localizations.h"
#include "presentation/building_structure/structure_import_page.h"
#include "presentation/building_structure/structure_overview_page.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/support/overlay_test_window.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/structure_samples.h"
#include "support/fake_clock.h"

#include "core/uuid_service.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using presentation::QvButton;
using presentation::StructureOverviewPage;
namespace pt = presentation::test;

namespace {

struct Site
{
    explicit Site(std::vector<domain::Building> stored, bool premium = false)
    {
        buildings->store(stored);
        test::flushEvents();
        overview = std::make_shared<application::BuildingStructureOverviewCubit>(
            buildings, groups, std::make_shared<domain::BuildingFactory>(uuids), relations, uuids,
            [premium] { return premium; });
    }

    std::shared_ptr<test::FakeBuildingRepository> buildings =
        std::make_shared<test::FakeBuildingRepository>();
    std::shared_ptr<test::FakeGroupRepository> groups =
        std::make_shared<test::FakeGroupRepository>();
    std::shared_ptr<domain::StructureGroupRelations> relations =
        std::make_shared<domain::StructureGroupRelations>(buildings, groups);
    std::shared_ptr<core::UuidService> uuids = std::make_shared<core::UuidService>();
    std::shared_ptr<application::BuildingStructureOverviewCubit> overview;
};

std::shared_ptr<const l10n::AppLocalizations> english()
{
    return std::shared_ptr<const l10n::AppLocalizations>(l10n::lookupAppLocalizations(u"en"));
}

StructureOverviewPage::Actions allActions()
{
    return {.importInto = [](QString) {}, .assignDevices = [](QString) {}};
}

} // namespace

class TestStructureScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The pages close their holders after they are gone.
    void cleanup() { pt::OverlayTestWindow::settle(); }

    void withoutBuildingsTheTilesShow_data()
    {
        QTest::addColumn<bool>("premium");
        QTest::newRow("without premium only the create tile") << false;
        QTest::newRow("premium also the import tile") << true;
    }

    void withoutBuildingsTheTilesShow()
    {
        QFETCH(bool, premium);
        Site site({}, premium);
        pt::OverlayTestWindow window;
        auto *page = new StructureOverviewPage(site.overview, english(), allActions(), window.page);
        page->resize(window.page->size());
        page->show();
        QVERIFY(window.find<QvButton>(u"StructureOverviewSelectCreateButton"_s));
        QCOMPARE(window.find<QvButton>(u"StructureOverviewSelectImportButton"_s) != nullptr,
                 premium);
    }

    void theMenuOffersWhatTheEntityAllows_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("building") << u"B"_s
                                  << QStringList{u"RenameMenuEntry"_s, u"NewFloorMenuEntry"_s,
                                                 u"ImportMenuEntry"_s, u"DeleteMenuEntry"_s};
        QTest::newRow("floor with rooms")
            << u"F1"_s
            << QStringList{u"RenameMenuEntry"_s, u"DuplicateMenuEntry"_s,     u"NewRoomMenuEntry"_s,
                           u"ImportMenuEntry"_s, u"AssignDevicesMenuEntry"_s, u"DeleteMenuEntry"_s};
        QTest::newRow("floor without rooms: no device assignment")
            << u"F2"_s
            << QStringList{u"RenameMenuEntry"_s, u"DuplicateMenuEntry"_s, u"NewRoomMenuEntry"_s,
                           u"ImportMenuEntry"_s, u"DeleteMenuEntry"_s};
        QTest::newRow("room") << u"R1"_s
                              << QStringList{u"RenameMenuEntry"_s, u"AssignDevicesMenuEntry"_s,
                                             u"DeleteMenuEntry"_s};
    }

    void theMenuOffersWhatTheEntityAllows()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, entries);
        Site site({test::building(
            u"B"_s, {test::floor(u"F1"_s, {test::room(u"R1"_s)}), test::floor(u"F2"_s)})});
        pt::OverlayTestWindow window;
        auto *page = new StructureOverviewPage(site.overview, english(), allActions(), window.page);
        page->show();
        page->openEntityMenu(id);
        pt::OverlayTestWindow::settle();
        QWidget *menu = window.topPanel();
        QVERIFY(menu);
        QStringList shown;
        for (auto *entry : menu->findChildren<QAbstractButton *>()) {
            if (entry->objectName().endsWith(u"MenuEntry"_s)) {
                shown.append(entry->objectName());
            }
        }
        QCOMPARE(shown, entries);
    }

    void theReviewFollowsTheTickedRooms()
    {
        Site site({test::building(u"Site"_s, {test::floor(u"EG"_s)})});
        const domain::Room withLight = test::room(
            u"r1"_s, {test::position(u"p1"_s, {1, 1}, {}, domain::DeviceType::light),
                      test::position(u"p2"_s, {1, 2}, {}, domain::DeviceType::basicSwitch)});
        const domain::Room withSensor = test::room(
            u"r2"_s, {test::position(u"p3"_s, {1, 1}, {}, domain::DeviceType::basicSensor)});
        const domain::Building imported(
            QString(), QString(), domain::Name::withoutValidation(u"Site"_s), QString(), QString(),
            {test::floor(QString(), {withLight, withSensor})});
        auto review = std::make_shared<application::BuildingStructureCustomizationCubit>(
            site.buildings, domain::ImportResult{u"plan.dxf"_s, {}, {withLight, withSensor}},
            imported);
        pt::OverlayTestWindow window;
        auto *page = new presentation::StructureImportPage(
            review, std::make_shared<application::BuildingStructureUploadCubit>(site.buildings),
            english(), [] {}, window.page);
        page->show();
        auto *import = window.find<QvButton>(u"StructureOverviewImportDxfButton"_s);
        const auto count = [&](const QString &name) {
            return window.find<presentation::QvLabel>(name)->text();
        };
        // A building of the same name exists: the import updates it.
        QCOMPARE(import->findChild<presentation::QvLabel *>()->text(), u"Update"_s);
        QVERIFY(import->isEnabled());
        // Switches are not counted.
        QVERIFY(count(u"StructureImportLightCount"_s).endsWith(u": 1"_s));
        QVERIFY(count(u"StructureImportSensorCount"_s).endsWith(u": 1"_s));

        review->toggle(domain::StructureType::room, u"r2"_s);
        test::flushEvents();
        QVERIFY(count(u"StructureImportSensorCount"_s).endsWith(u": 0"_s));
        review->toggle(domain::StructureType::room, u"r1"_s);
        test::flushEvents();
        QVERIFY(!import->isEnabled());
    }
};

QTEST_MAIN(TestStructureScreens)
#include "tst_structure_screens.moc"
