// The tiles of DALI lines and devices: the line tile's status badge, scan
// button and line switch, what a device tile shows of its device, and the
// wrap that builds only the cells that come into view.

#include "l10n/app_localizations.h"
#include "presentation/kit/physical_devices_row.h"
#include "presentation/kit/qv_device_interface_tile.h"
#include "presentation/kit/qv_device_tile.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/kit/qv_wrap.h"
#include "presentation/kit/theme_manager.h"
#include "support/domain/device_samples.h"

#include <QAbstractButton>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;

namespace {

// One table for all tests, built at the first call and kept until the program ends, so a tile may
// refer to it for as long as it lives.
const auto &texts()
{
    static const std::unique_ptr<l10n::AppLocalizations> table =
        l10n::lookupAppLocalizations(u"en");
    return *table;
}

// Type and details keep their defaults here. Tests that need the technology of the line use
// ethernetLine() instead.
domain::DeviceInterface lineInUse()
{
    return domain::DeviceInterface(
        {.id = u"line"_s,
         .name = domain::Name::withoutValidation(u"line"_s),
         .connectionState = domain::DeviceInterfaceConnectionState::connected,
         .isInUse = true});
}

/// A line of an Ethernet interface, on its first lane.
domain::DeviceInterface ethernetLine(bool inUse)
{
    return domain::DeviceInterface(
        {.id = u"line"_s,
         .name = domain::Name::withoutValidation(u"line"_s),
         .connectionState = domain::DeviceInterfaceConnectionState::connected,
         .type = domain::DeviceInterfaceType::daliEthernet,
         .details =
             domain::EthernetDeviceInterfaceDetails{
                 domain::MAC::withoutValidation(u"00:11:22:33:44:AA"_s),
                 domain::IP::withoutValidation(), domain::DaliLane::lane1},
         .isInUse = inUse});
}

// Builds a device that names one logical device: "l" gives the id "p-l" and the list "l". A test
// that wants a light's kind to be found has to put a logical light with that same id into the set.
domain::AnyPhysicalDevice physical(domain::DeviceType type, const QString &logicalId)
{
    return domain::PhysicalDevice(
        {.id = u"p-"_s + logicalId, .type = type, .logicalDeviceIds = {logicalId}});
}

using Counts = QList<std::optional<int>>;

} // namespace

// The macro specializes a template of Qt's global namespace, so it stands outside the unnamed one,
// and it has to come before the first use of the type as a column.
Q_DECLARE_METATYPE(Counts)

class TstDeviceTiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both lists hold lights, sensors and switches in this order, and an empty optional stands for
    // a placement that is not known. All placed means equal numbers with at least one device: 3,
    // 0, 1 of 3, 0, 1 gives a sign, while 0, 0, 0 of 0, 0, 0 and 2, 0, 1 of 3, 0, 1 give none.
    void lineStatus_data()
    {
        QTest::addColumn<Counts>("assigned");
        QTest::addColumn<QList<int>>("totals");
        QTest::addColumn<bool>("errorBadge");
        QTest::addColumn<QString>("sign");
        QTest::newRow("all placed: the tick")
            << Counts{3, 0, 1} << QList<int>{3, 0, 1} << false << QString(QChar(0x2713));
        QTest::newRow("no devices at all: nothing")
            << Counts{0, 0, 0} << QList<int>{0, 0, 0} << false << QString();
        QTest::newRow("placements not known yet: nothing")
            << Counts{std::nullopt, std::nullopt, std::nullopt} << QList<int>{3, 0, 1} << false
            << QString();
        QTest::newRow("one left: nothing")
            << Counts{2, 0, 1} << QList<int>{3, 0, 1} << false << QString();
        // The counts equal those of the first row, so the error badge is the only difference
        // between the two.
        QTest::newRow("a device fails: the mark")
            << Counts{3, 0, 1} << QList<int>{3, 0, 1} << true << u"!"_s;
    }
    void lineStatus()
    {
        QFETCH(Counts, assigned);
        QFETCH(QList<int>, totals);
        QFETCH(bool, errorBadge);
        QFETCH(QString, sign);
        // The options are a designated initializer, which C++ accepts only in the order in which
        // the members are declared. A new option has to be placed accordingly.
        QvDeviceInterfaceTile tile(lineInUse(),
                                   {.totalLightCount = totals.at(0),
                                    .totalSensorCount = totals.at(1),
                                    .totalSwitchCount = totals.at(2),
                                    .assignedLightCount = assigned.at(0),
                                    .assignedSensorCount = assigned.at(1),
                                    .assignedSwitchCount = assigned.at(2),
                                    .showErrorBadge = errorBadge},
                                   texts());
        // The sign enters this check only as empty or not: the status widget has to exist exactly
        // when a sign is expected.
        QCOMPARE(tile.findChild<QWidget *>(u"QvDeviceInterfaceTileStatus"_s) != nullptr,
                 !sign.isEmpty());
    }

    void scanButtonAndLineSwitch()
    {
        // With no options at all the scan button is there but disabled, since nothing would handle
        // it, and the switch is missing. The button goes away only when showScanButton says so;
        // the switch comes with its callback.
        QvDeviceInterfaceTile inert(lineInUse(), {}, texts());
        const auto *scan = inert.findChild<QAbstractButton *>(u"QvDeviceInterfaceTileScanButton"_s);
        QVERIFY(scan != nullptr && !scan->isEnabled());
        QVERIFY(!inert.findChild<QWidget *>(u"QvDeviceInterfaceTileSwitch"_s));
        QvDeviceInterfaceTile hidden(lineInUse(), {.showScanButton = false}, texts());
        QVERIFY(!hidden.findChild<QWidget *>(u"QvDeviceInterfaceTileScanButton"_s));

        QList<bool> reported;
        QvDeviceInterfaceTile switched(
            lineInUse(), {.onSwitchChanged = [&reported](bool on) { reported.append(on); }},
            texts());
        auto *lineSwitch = switched.findChild<QvToggleSwitch *>(u"QvDeviceInterfaceTileSwitch"_s);
        QVERIFY(lineSwitch != nullptr);
        QVERIFY(!lineSwitch->value()); // it starts off, whatever the line does
        // The click goes to the control inside the switch. Two clicks give on and then off, so
        // both directions are reported and the switch ends where it began.
        lineSwitch->control()->click();
        lineSwitch->control()->click();
        QCOMPARE(reported, (QList<bool>{true, false}));
        QVERIFY(!lineSwitch->value());
    }

    void aLoadingLineTileStartsNothing()
    {
        int taps = 0;
        int scans = 0;
        QList<bool> switched;
        // All three callbacks are set, so the loading state is the only thing that can hold them
        // back. Without them the scan button would be disabled and the switch missing anyway, and
        // the test would prove nothing.
        QvDeviceInterfaceTile tile(lineInUse(),
                                   {.isLoading = true,
                                    .onTap = [&taps] { ++taps; },
                                    .onScanButtonPressed = [&scans] { ++scans; },
                                    .onSwitchChanged = [&switched](bool on) { switched << on; }},
                                   texts());
        tile.resize(400, 200);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        auto *scan = tile.findChild<QAbstractButton *>(u"QvDeviceInterfaceTileScanButton"_s);
        auto *lineSwitch = tile.findChild<QvToggleSwitch *>(u"QvDeviceInterfaceTileSwitch"_s);
        QVERIFY(scan && lineSwitch);
        QTest::mouseClick(scan, Qt::LeftButton);
        QTest::mouseClick(lineSwitch->control(), Qt::LeftButton);
        // The keyboard is a second way to the button: Space presses a focused button without any
        // mouse event, so holding back clicks alone would not be enough.
        scan->setFocus();
        QTest::keyClick(scan, Qt::Key_Space);
        // The tile's own tap is tried last, after the controls on it.
        QTest::mouseClick(&tile, Qt::LeftButton);
        QCOMPARE(scans, 0);
        QCOMPARE(switched, QList<bool>{});
        QCOMPARE(taps, 0);
        // The switch must not even move: a changed position without a report would show a state
        // that nobody was told about.
        QVERIFY(!lineSwitch->value());
    }

    // The row shows its count of 4, then the added and the removed devices with their signs. The
    // slash only parts two changes, and a change of zero is left out: 0 added and 1 removed gives
    // "4" and "-1", without "+0" or "/".
    void aDevicesRowShowsItsChanges_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("both, with a slash")
            << 2 << 1 << QStringList{u"4"_s, u"+2"_s, u"/"_s, u"-1"_s};
        QTest::newRow("only removed") << 0 << 1 << QStringList{u"4"_s, u"-1"_s};
        QTest::newRow("only added") << 3 << 0 << QStringList{u"4"_s, u"+3"_s};
    }
    void aDevicesRowShowsItsChanges()
    {
        QFETCH(int, added);
        QFETCH(int, removed);
        QFETCH(QStringList, shown);
        // Sensors and switches stay at zero, so the changes concern the lights alone.
        PhysicalDevicesRow row({4, 0, 0}, {.lightsAdded = added,
                                           .lightsRemoved = removed,
                                           .sensorsAdded = 0,
                                           .sensorsRemoved = 0});
        const auto *lights = row.findChild<QWidget *>(u"PhysicalDevicesRow.lights"_s);
        QVERIFY(lights);
        QStringList texts;
        // The layout is walked in its own order, so the texts are compared as they stand in the
        // row. For a spacer widget() is null, the cast then gives null as well, and the item is
        // skipped.
        for (int i = 0; i < lights->layout()->count(); ++i) {
            if (auto *label = qobject_cast<QvLabel *>(lights->layout()->itemAt(i)->widget())) {
                texts << label->text();
            }
        }
        QCOMPARE(texts, shown);
    }

    // In its 200 high cell a line in use shows all it holds, inside its border.
    void aLineTileFitsItsCell()
    {
        const domain::DeviceInterface line = ethernetLine(true);
        // A desktop window: the technology row is padded for it once shown.
        QWidget window;
        window.resize(1280, 900);
        auto *tile = new QvDeviceInterfaceTile(line,
                                               {.totalLightCount = 4,
                                                .totalSensorCount = 1,
                                                .totalSwitchCount = 1,
                                                .onScanButtonPressed = [] {},
                                                .onSwitchChanged = [](bool) {}},
                                               texts(), &window);
        // The narrowest width a cell has with two columns, which is the tightest case for the
        // content.
        const int width = qRound(QvResponsive::minDoubleColumnWidth());
        tile->setFixedSize(width, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto *scan = tile->findChild<QWidget *>(u"QvDeviceInterfaceTileScanButton"_s);
        // A layout short of room would press the button below its size hint, so this shows that
        // the height of 200 is enough for it.
        QVERIFY(scan->height() >= scan->sizeHint().height());
        const auto *connection = tile->findChild<QWidget *>(u"QvDeviceInterfaceTileConnection"_s);
        // The bubble may sit deep inside the tile, so its corner is mapped into the tile's
        // coordinates before it is compared.
        const QRect bubble(connection->mapTo(tile, QPoint(0, 0)), connection->size());
        // The allowed area leaves 2 pixels on each side for the border: 200 less 4 gives the
        // height of 196, and the width shrinks likewise.
        QVERIFY(QRect(2, 2, width - 4, 196).contains(bubble));
        // The content fills the width: the bubble sits at the right end.
        QVERIFY(bubble.right() > width - 2 - 24);
    }

    // A line not yet in use has no counts: its technology row takes the
    // height they leave, so that no empty band opens above it.
    void anAvailableLineTileHasNoEmptyBand()
    {
        const domain::DeviceInterface line = ethernetLine(false);
        QWidget window;
        window.resize(1280, 900);
        // Only a tap action is given, so neither the counts nor a switch callback take part.
        auto *tile = new QvDeviceInterfaceTile(line, {.onTap = [] {}}, texts(), &window);
        tile->setFixedSize(qRound(QvResponsive::minDoubleColumnWidth()), 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto *row = tile->findChild<QWidget *>(u"QvDeviceInterfaceTileTechnology"_s);
        QVERIFY(row);
        const auto *title = tile->findChild<QWidget *>(u"QvDeviceInterfaceTileTitle"_s);
        QVERIFY(row && title);
        // The block above the technology row is reached as the title's parent, so the test depends
        // on the title lying directly in it.
        const QWidget *information = title->parentWidget();
        const QRect box(row->mapTo(tile, QPoint(0, 0)), row->size());
        // Mapping the full height gives the first pixel below the block. The row's top is
        // therefore this value plus the gap, with no correction by one.
        const int informationEnd = information->mapTo(tile, QPoint(0, information->height())).y();
        QCOMPARE(box.top(), informationEnd + Insets::px(Insets::xs()));
        // QRect::bottom() is the last pixel inside, one less than top plus height. In a tile of
        // 200 with a border of 2 the row has to end at 197.
        QCOMPARE(box.bottom(), tile->height() - 1 - 2); // inside the tile's border
    }

    void deviceTileType_data()
    {
        QTest::addColumn<bool>("withDevice");
        QTest::addColumn<domain::DeviceType>("type");
        QTest::addColumn<int>("lightType");
        QTest::addColumn<DeviceTileType>("shown");
        // Stands for a light whose logical light is not put into the set. It is negative so that
        // it cannot be taken for the value of a light type.
        const int none = -1;
        // The type in this row has no effect, since no device is built from it.
        QTest::newRow("no device")
            << false << domain::DeviceType::light << none << DeviceTileType::unknown;
        QTest::newRow("sensor") << true << domain::DeviceType::basicSensor << none
                                << DeviceTileType::sensor;
        QTest::newRow("pushbutton coupler")
            << true << domain::DeviceType::basicSwitch << none << DeviceTileType::sw;
        // Sensors and couplers are recognized by the physical type alone. A light needs its
        // logical light, and without one its kind stays unknown.
        QTest::newRow("light whose logical light is not given")
            << true << domain::DeviceType::light << none << DeviceTileType::unknown;
        QTest::newRow("dimmable light")
            << true << domain::DeviceType::light << int(domain::LightType::dimmableLight)
            << DeviceTileType::dimmablelight;
        QTest::newRow("on/off light")
            << true << domain::DeviceType::light << int(domain::LightType::onOffLight)
            << DeviceTileType::onofflight;
        QTest::newRow("emergency light")
            << true << domain::DeviceType::light << int(domain::LightType::emergencyLight)
            << DeviceTileType::emergencylight;
        QTest::newRow("tunable white light")
            << true << domain::DeviceType::light << int(domain::LightType::tunableWhiteLight)
            << DeviceTileType::activelight;
    }
    void deviceTileType()
    {
        QFETCH(bool, withDevice);
        QFETCH(domain::DeviceType, type);
        QFETCH(int, lightType);
        QFETCH(DeviceTileType, shown);
        // Holds one light at most. Its id "l" is the one the physical device refers to, which is
        // what joins the two.
        core::OrderedSet<domain::AnyLogicalDevice> logical;
        if (lightType >= 0) {
            logical.insert(test::light(u"l"_s, domain::LightType(lightType)));
        }
        const std::optional<domain::AnyPhysicalDevice> device =
            withDevice ? std::optional(physical(type, u"l"_s)) : std::nullopt;
        QCOMPARE(deviceTileTypeOf(device, logical), shown);
    }

    // The set of logical devices is empty here as well, yet the result is not unknown: a virtual
    // light gets its type without a logical light, unlike a physical one.
    void aVirtualLightIsTunableWhite()
    {
        const domain::VirtualLight light(u"v"_s, {}, {});
        QCOMPARE(deviceTileTypeOf(domain::AnyPhysicalDevice(light), {}),
                 DeviceTileType::activelight);
    }

    void aDeviceTileIsSelectedOnlyWithATapAction()
    {
        int taps = 0;
        QvDeviceTile tappable(physical(domain::DeviceType::basicSensor, u"s"_s),
                              {.isSelected = true, .onTapped = [&taps] { ++taps; }}, texts());
        QTest::mouseClick(&tappable, Qt::LeftButton);
        QCOMPARE(taps, 1);
        QVERIFY(tappable.isSelected());
        // Shares the counter with the first tile, so a count still at 1 shows that the loading
        // tile ignored its click.
        QvDeviceTile loading(physical(domain::DeviceType::basicSensor, u"s"_s),
                             {.loading = true, .onTapped = [&taps] { ++taps; }}, texts());
        QTest::mouseClick(&loading, Qt::LeftButton);
        QCOMPARE(taps, 1);
        QvDeviceTile failing(physical(domain::DeviceType::light, u"l"_s), {.showErrorBadge = true},
                             texts());
        QVERIFY(failing.findChild<QWidget *>(u"DeviceTileErrorBadge"_s));
    }

    // The two tiles add different amounts to one counter: 1 for the selected and 10 for the
    // loading one. The total of 1 therefore tells which tile reacted; had both done so, it would
    // be 11.
    void aLightDeviceTileTapsUnlessLoadingAndShowsItsSelection()
    {
        int taps = 0;
        QvLightDeviceTile selected(DeviceTileType::dimmablelight,
                                   {.isSelected = true, .onTapped = [&taps] { ++taps; }}, texts());
        QvLightDeviceTile loading(DeviceTileType::onofflight,
                                  {.loading = true, .onTapped = [&taps] { taps += 10; }}, texts());
        for (QvLightDeviceTile *tile : {&selected, &loading}) {
            tile->show();
            QVERIFY(QTest::qWaitForWindowExposed(tile));
            QTest::mouseClick(tile, Qt::LeftButton);
        }
        QCOMPARE(taps, 1);
        QCOMPARE(selected.tileType(), DeviceTileType::dimmablelight);
        // The selection is visible in the icon's background, which takes the theme's success
        // colour. The tile that is not selected must have another one, or the colour would say
        // nothing.
        QCOMPARE(selected.findChild<QvTileIcon *>()->backgroundColor(), qvTheme().colors.success);
        QVERIFY(loading.findChild<QvTileIcon *>()->backgroundColor() != qvTheme().colors.success);
        QVERIFY2(!selected.findChild<QWidget *>(u"DeviceTileErrorBadge"_s), "never a badge");
    }

    // A wrap of 1000 cells, each 250 by 100 with gaps of 12, in a view of 800 by 400. The builder
    // counts its calls, which shows how many cells were really made.
    void aWrapBuildsWhatComesIntoView()
    {
        int built = 0;
        auto *wrap = new QvWrap(
            [&built](int) {
                ++built;
                return new QWidget;
            },
            1000, QSize(250, 100), 12, true);
        QvScrollArea area(wrap);
        area.resize(800, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // Gives cells whose building waits for the event loop the chance to be made before they
        // are counted.
        QCoreApplication::processEvents();
        QVERIFY(wrap->itemAt(0) != nullptr);
        // A cell not built yet is reported as null, here the last one, far below the view.
        QVERIFY(wrap->itemAt(999) == nullptr);
        // The view of 400 touches four rows at a step of 112, which makes about 12 cells. The
        // bound of 100 leaves room for rows built ahead and still fails if all cells are made.
        QVERIFY(built < 100);
        // Three cells and two gaps take 774 of the 800, and a fourth would need 1036. Cell 3 is
        // thus the first of the second row, at 100 plus the gap of 12.
        QCOMPARE(wrap->cellRect(3).top(), 112); // three cells to a row of 800
    }
};

QTEST_MAIN(TstDeviceTiles)
#include "tst_device_tiles.moc"
