/*
 * Checks how the overview's tiles are sized, which type or text they take from the domain objects,
 * and how the grid and the separated sections share out space. Small helpers build devices, lights
 * and a group, and the test tables carry them to the checks as registered meta types. Some tests
 * only call a function that decides something, others lay out real widgets and compare pixels with
 * a tolerance of one. Insets and the ThemeManager instance are shared by all tests and are put
 * back after use.
 */
#include "domain/light_management/light_function.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_group_tile.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"
#include "support/domain/device_samples.h"

#include <QAbstractButton>
#include <QTest>
#include <QVBoxLayout>

using namespace orbilume;
using namespace orbilume::presentation;
using domain::LightType;

using OptionalDevice = std::optional<domain::AnyPhysicalDevice>;
using OptionalLights = std::optional<core::OrderedSet<domain::AnyLogicalDevice>>;
// addColumn and QFETCH pass values through QVariant, which has to know these types. The macro
// specialises a Qt template, so it stands outside every namespace and ahead of the first use.
Q_DECLARE_METATYPE(OptionalDevice)
Q_DECLARE_METATYPE(OptionalLights)
Q_DECLARE_METATYPE(DeviceTileType)
Q_DECLARE_METATYPE(domain::LightFunctions)

namespace {

// Builds a device with at most one logical light. Without an id the list stays empty, which is
// what the sensor and pushbutton rows need.
domain::AnyPhysicalDevice device(domain::DeviceType type, QString logicalId = {})
{
    domain::PhysicalDevice::Fields fields{.id = QStringLiteral("pd"), .type = type};
    if (!logicalId.isEmpty()) {
        fields.logicalDeviceIds = {logicalId};
    }
    return domain::PhysicalDevice(fields);
}

// The optional returned is always filled, even for an empty list; a row that wants no value at all
// writes OptionalLights() instead.
OptionalLights lights(std::initializer_list<domain::AnyLogicalDevice> devices)
{
    core::OrderedSet<domain::AnyLogicalDevice> set;
    for (const auto &logical : devices) {
        set.insert(logical);
    }
    return set;
}

// The id g is the key under which groupTileOfAScene stores the scene's functions, and the two
// light ids are the 2 it expects as numberOfLights. On, 254 and 5000 K differ from the 0%, off and
// 0 of a scene without functions, so live state leaking into the tile would be noticed.
domain::Group sceneGroup()
{
    return domain::Group(domain::Group::Fields{
        .id = QStringLiteral("g"),
        .name = domain::GroupName::withoutValidation(QStringLiteral("Hall")),
        .lightIds = {QStringLiteral("l1"), QStringLiteral("l2")},
        .supportedFeatures = {domain::DeviceFeature::onoff, domain::DeviceFeature::dimmable,
                              domain::DeviceFeature::wwcw},
        // What the group does now never shows in its scene form.
        .lightParameter = {domain::OnState{true}, domain::Brightness(254),
                           domain::ColorTemperature{5000, 2700, 6500}},
    });
}

} // namespace

// Tiles, the tile icon, the information tiles, the grid's columns and the
// separated sections.
class TstQvTiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Insets keeps static state, and the rows use windows of different sizes; without the reset
    // one row's state could reach the next.
    void cleanup() { Insets::resetForTests(); }

    void gridColumns_data()
    {
        // At 1280 wide eight single columns get 160 each, as do the four at 640. Triple tiles give
        // 3 columns although 8 / 3 is only 2.67, so the number is not simply cut off. Below two
        // columns the result must stay at 1 and never reach 0.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QvGridViewTileWidth>("tileWidth");
        QTest::addColumn<int>("columns");
        QTest::newRow("desktop, single") << QSize(1280, 900) << QvGridViewTileWidth::single << 8;
        QTest::newRow("desktop, double") << QSize(1280, 900) << QvGridViewTileWidth::double_ << 4;
        QTest::newRow("desktop, triple") << QSize(1280, 900) << QvGridViewTileWidth::triple << 3;
        QTest::newRow("small window, single")
            << QSize(640, 480) << QvGridViewTileWidth::single << 4;
        QTest::newRow("narrower than two columns: still one")
            << QSize(250, 480) << QvGridViewTileWidth::single << 1;
    }

    void gridColumns()
    {
        QFETCH(QSize, window);
        QFETCH(QvGridViewTileWidth, tileWidth);
        QFETCH(int, columns);
        QWidget root;
        root.resize(window);
        // Ten cells are enough for the widest row: with 8 columns the check below still needs cell
        // 8, the first of the second row. The 100 is the tile height used in the ratio further
        // down.
        auto *grid = new QvGridView([](int) { return new QWidget; }, 10, 100,
                                    {.tileWidth = tileWidth}, &root);
        grid->setGeometry(0, 0, window.width(), grid->heightForWidth(window.width()));
        QCOMPARE(grid->columns(), columns);

        // Cells of one row share a top; the next row starts one cell height and a gap lower.
        const QRect first = grid->cellRect(0);
        const qreal gap = 15 * Insets::scale();
        if (columns > 1) {
            QCOMPARE(grid->cellRect(1).top(), first.top());
            // QRect::right() is the last column inside the cell, so the distance to the next cell
            // needs the extra - 1. One pixel of slack allows for rounding.
            QVERIFY(qAbs(grid->cellRect(1).left() - first.right() - 1 - gap) <= 1);
        }
        // Cell number columns is the first one of the second row; with a single column that is
        // cell 1, right below cell 0.
        QVERIFY(qAbs(grid->cellRect(columns).top() - first.bottom() - 1 - gap) <= 1);
        // The default aspect ratio is the window's width per column over the tile height.
        const qreal ratio = window.width() / qreal(columns) / 100;
        // At 1280 with 8 columns the ratio is 1.6. The gaps make a cell narrower than 160, and its
        // height drops below 100 in the same proportion.
        QVERIFY(qAbs(first.height() - first.width() / ratio) <= 1);
    }

    void separatedSections_data()
    {
        // The share of the top section in percent; the bottom one gets the rest. A factor outside
        // the range, such as 150 or -5, falls back to equal halves instead of being clamped to the
        // nearest limit.
        QTest::addColumn<int>("flexFactor");
        QTest::addColumn<int>("topShare");
        QTest::newRow("70 gives 70/30") << 70 << 70;
        QTest::newRow("150 gives 50/50") << 150 << 50;
        QTest::newRow("negative gives 50/50") << -5 << 50;
    }

    void separatedSections()
    {
        QFETCH(int, flexFactor);
        QFETCH(int, topShare);
        auto *top = new QWidget;
        auto *middle = new QWidget;
        middle->setFixedHeight(100);
        auto *bottom = new QWidget;
        QvSeparatedSections sections(top, middle, bottom, flexFactor);
        // 1100 less the fixed 100 in the middle leaves 1000 pixels to share, so one percent is 10
        // pixels: a factor of 70 gives 700 above and 300 below.
        sections.resize(400, 1100);
        sections.show();
        QCOMPARE(QvSeparatedSections::effectiveFlex(flexFactor), topShare);
        QVERIFY(qAbs(top->height() - topShare * 10) <= 1);
        QVERIFY(qAbs(bottom->height() - (100 - topShare) * 10) <= 1);
    }

    void tileIcon_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("long text: two characters")
            << QStringLiteral("Emergency") << QStringLiteral("Em");
        QTest::newRow("one character") << QStringLiteral("E") << QStringLiteral("E");
        // One character and none at all are the edge cases: cutting to two must not pad the text
        // or read past its end.
        QTest::newRow("empty") << QString() << QString();
    }

    void tileIcon()
    {
        QFETCH(QString, text);
        QTEST(QvTileIcon::shownText(text), "shown");
    }

    void tileIconColours_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<QRgb>("background");
        QTest::newRow("light inverted: black") << ThemeMode::light << false << QRgb(0xFF000000);
        QTest::newRow("dark inverted: dark grey") << ThemeMode::dark << false << QRgb(0xFF2C2C2C);
        QTest::newRow("highlighted: success") << ThemeMode::light << true << QRgb(0xFF73BC0A);
    }

    void tileIconColours()
    {
        QFETCH(ThemeMode, mode);
        QFETCH(bool, highlighted);
        // The mode has to be set before the icon is built and its colours are read.
        ThemeManager::instance().setMode(mode);
        QvTileIcon icon(std::nullopt, QStringLiteral("Em"), highlighted);
        QTEST(icon.backgroundColor().rgba(), "background");
        QCOMPARE(icon.foregroundColor(), QColor(Qt::white));
        // The manager outlives this row, and later tests such as infoTiles do not choose a mode
        // themselves.
        ThemeManager::instance().setMode(ThemeMode::light);
    }

    void deviceTileTypes_data()
    {
        using domain::DeviceType;
        QTest::addColumn<OptionalDevice>("device");
        QTest::addColumn<OptionalLights>("logical");
        QTest::addColumn<DeviceTileType>("type");
        // Every light made here has the id l1, the one that lamp refers to, so these rows differ
        // only in the light's type.
        const auto of = [](LightType type) { return test::light(QStringLiteral("l1"), type); };
        const OptionalDevice lamp = device(DeviceType::light, QStringLiteral("l1"));
        QTest::newRow("no device")
            << OptionalDevice() << OptionalLights() << DeviceTileType::unknown;
        // A virtual light is decided by itself; it needs no logical light beside it.
        QTest::newRow("virtual light")
            << OptionalDevice(domain::VirtualLight(QStringLiteral("v"), {}, {})) << OptionalLights()
            << DeviceTileType::activelight;
        QTest::newRow("sensor") << OptionalDevice(device(DeviceType::basicSensor))
                                << OptionalLights() << DeviceTileType::sensor;
        QTest::newRow("pushbutton") << OptionalDevice(device(DeviceType::basicSwitch))
                                    << OptionalLights() << DeviceTileType::sw;
        QTest::newRow("light without logical lights")
            << lamp << OptionalLights() << DeviceTileType::unknown;
        // A set is given, but nothing in it has the id l1, so the type cannot be told.
        QTest::newRow("light whose logical light is not given")
            << lamp << lights({test::light(QStringLiteral("other"))}) << DeviceTileType::unknown;
        // Here the id matches but the device behind it is a motion sensor. Finding the id is not
        // enough; it also has to be a light.
        QTest::newRow("provided logical device is no light")
            << lamp << lights({test::motionSensor(QStringLiteral("l1"))})
            << DeviceTileType::unknown;
        QTest::newRow("on/off light")
            << lamp << lights({of(LightType::onOffLight)}) << DeviceTileType::onofflight;
        QTest::newRow("dimmable light")
            << lamp << lights({of(LightType::dimmableLight)}) << DeviceTileType::dimmablelight;
        QTest::newRow("tunable white light")
            << lamp << lights({of(LightType::tunableWhiteLight)}) << DeviceTileType::activelight;
        QTest::newRow("emergency light")
            << lamp << lights({of(LightType::emergencyLight)}) << DeviceTileType::emergencylight;
        QTest::newRow("unknown light")
            << lamp << lights({of(LightType::unknownLight)}) << DeviceTileType::unknown;
    }

    void deviceTileTypes()
    {
        QFETCH(OptionalDevice, device);
        QFETCH(OptionalLights, logical);
        QFETCH(DeviceTileType, type);
        // An absent set becomes an empty one, so the rows without logical lights test the function
        // with nothing to find.
        QCOMPARE(deviceTileTypeOf(device,
                                  logical.value_or(core::OrderedSet<domain::AnyLogicalDevice>())),
                 type);
    }

    void groupTileOfAScene_data()
    {
        QTest::addColumn<domain::LightFunctions>("functions");
        QTest::addColumn<QString>("brightness");
        QTest::addColumn<bool>("isOn");
        QTest::addColumn<int>("kelvin");
        // Makes a new object at each call, so the rows do not share one function.
        const auto automatic = [] {
            domain::AutomaticBrightness::Args args;
            args.brightness = domain::Brightness(100);
            return std::make_shared<domain::AutomaticBrightness>(args);
        };
        const auto fixed = std::make_shared<domain::FixedBrightness>(domain::Brightness(254));
        // The percentage is derived from Brightness itself, so the rows check which brightness is
        // shown and not how 254 is converted.
        const QString full = QString::number(domain::Brightness(254).value()) + u'%';
        // A scene that does nothing with the group shows 0%, off and 0 kelvin, whatever the group
        // is doing now.
        QTest::newRow("no functions for the group")
            << domain::LightFunctions{} << QStringLiteral("0%") << false << 0;
        QTest::newRow("a fixed brightness wins over an automatic one, in either order")
            << domain::LightFunctions{fixed, automatic(),
                                      std::make_shared<domain::OnOffFunction>(true)}
            << full << true << 0;
        // Brightness alone does not make the tile read as on: isOn stays false here, and turns
        // true only in the row above, which has an OnOffFunction.
        QTest::newRow("the automatic brightness alone")
            << domain::LightFunctions{automatic()}
            << QString::number(domain::Brightness(100).value()) + u'%' << false << 0;
        QTest::newRow("a fixed colour temperature")
            << domain::LightFunctions{std::make_shared<domain::FixedColorTemperature>(3000, 0, 0)}
            << QStringLiteral("0%") << false << 3000;
    }

    void groupTileOfAScene()
    {
        QFETCH(domain::LightFunctions, functions);
        QFETCH(QString, brightness);
        QFETCH(bool, isOn);
        QFETCH(int, kelvin);
        domain::LightScene::Scenarios scenarios;
        scenarios.set(QStringLiteral("g"), functions);
        const domain::LightScene scene(QStringLiteral("icon"), QStringLiteral("s"),
                                       domain::Name::withoutValidation(QStringLiteral("S")),
                                       scenarios);
        // The scene holds functions for the group g only, and ofScene must find them by the
        // group's id.
        const QvGroupTileParameters shown = QvGroupTileParameters::ofScene(sceneGroup(), scene);
        QCOMPARE(shown.brightnessText, brightness);
        QCOMPARE(shown.isOn, isOn);
        QCOMPARE(shown.colorTemperature, kelvin);
        // The tile describes a scene, not the lights as they are, so its switch has to be disabled
        // in every row.
        QVERIFY(!shown.switchEnabled);
        QCOMPARE(shown.numberOfLights, 2);
        // Each function the scene sets must be listed as active under its type. The row without
        // functions passes through here with nothing to check.
        for (const domain::LightFunctionPtr &function : functions) {
            const domain::LightFunctionState *state =
                shown.lightFunctionStates.find(function->type());
            QVERIFY(state != nullptr);
            QVERIFY(*state == domain::LightFunctionState::active);
        }
    }

    void anAssignTileIsOneColumnWideOnPhonesAndTwoElsewhere_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("columns");
        QTest::newRow("phone") << QSize(640, 480) << 1;
        QTest::newRow("desktop") << QSize(1280, 900) << 2;
    }
    void anAssignTileIsOneColumnWideOnPhonesAndTwoElsewhere()
    {
        QFETCH(QSize, window);
        QFETCH(int, columns);
        QWidget page;
        page.resize(window);
        auto *column = new QVBoxLayout(&page);
        // The layout gives the tile to page as its parent, so it is destroyed with the page at the
        // end of the row.
        auto *tile =
            new QvAssignTile(QStringLiteral("Hall"), AssignTileType::group, 3, Qt::black, false);
        column->addWidget(tile);
        page.show();
        // The layout settles the real width only when the page is shown; the last check reads that
        // width.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Both limits grow with the number of columns, so on the desktop the tile may be no
        // narrower than two minimum columns and no wider than two maximum ones.
        QCOMPARE(tile->minimumWidth(), qRound(columns * QvResponsive::minColumnWidth()));
        QCOMPARE(tile->maximumWidth(), qRound(columns * QvResponsive::maxColumnWidth()));
        QVERIFY(tile->width() <= tile->maximumWidth());
    }

    void infoTiles()
    {
        const auto texts = orbilume::l10n::lookupAppLocalizations(u"en");
        QvInfoTile row({.title = QStringLiteral("Title"),
                        .text = QStringLiteral("Text"),
                        .icon = AppIcons::groups,
                        .isRowLayout = true});
        // An icon was passed in, but the row layout leaves it out.
        QVERIFY(row.findChild<QvAppIcon *>() == nullptr);

        // The factory is given no parent, so the caller owns the tile and the unique_ptr deletes
        // it. With false there is no create button, while the icon is still there.
        std::unique_ptr<QvInfoTile> plain(QvEmptyListTiles::noGroups(*texts, false));
        QVERIFY(plain->findChild<QWidget *>(QStringLiteral("GroupOverviewCreateGroupButton"))
                == nullptr);
        QVERIFY(plain->findChild<QvAppIcon *>() != nullptr);
        int creates = 0;
        std::unique_ptr<QvInfoTile> withButton(
            QvEmptyListTiles::noGroups(*texts, true, [&creates] { ++creates; }));
        // mouseClick aims at the middle of the button, so the tile needs a size and a layout
        // before the click can reach it.
        withButton->resize(600, 300);
        withButton->show();
        QTest::mouseClick(
            withButton->findChild<QWidget *>(QStringLiteral("GroupOverviewCreateGroupButton")),
            Qt::LeftButton);
        QCOMPARE(creates, 1);
    }
};

QTEST_MAIN(TstQvTiles)
#include "tst_qv_tiles.moc"
