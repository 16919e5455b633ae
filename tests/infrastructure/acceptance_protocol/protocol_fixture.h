/*
 * Supplies one fixed set of report input and a way to lay the report out in memory, so that tests
 * can compare against known names, counts and colours. The small builders turn plain literals into
 * positions, rooms and floors, and the fixture function joins them with devices, groups, scenes
 * and schedules that refer to each other by id or name. The layout kit loads assets and fonts,
 * puts the input into a context, and runs the page flow twice, first to count pages and then to
 * draw. Tests read texts back from here or from the PDF, so changing a literal changes their
 * expectations.
 */
#pragma once

// A small site as the acceptance protocol sees it, the report's assets from
// the source tree, and the report laid out into a display list.

#include "domain/building_structure/floor.h"
#include "domain/documents/acceptance_protocol_data.h"
#include "infrastructure/acceptance_protocol/pdf_display_list.h"
#include "infrastructure/acceptance_protocol/pdf_fonts.h"
#include "infrastructure/acceptance_protocol/protocol_assets.h"
#include "infrastructure/acceptance_protocol/protocol_context.h"
#include "infrastructure/acceptance_protocol/protocol_document.h"
#include "l10n/app_localizations.h"

#include <QStringList>

#include <memory>

namespace orbilume::test {

using namespace domain;
using namespace infrastructure;

// Fonts and logo keep the paths built into the program; only the two icons are redirected to the
// source tree. ORBILUME_SOURCE_DIR must be a string literal set by the build, because it is joined
// to the path at compile time.
inline ProtocolAssetPaths protocolTestAssets()
{
    ProtocolAssetPaths paths = ProtocolAssetPaths::programAssets();
    paths.sensorIcon = QStringLiteral(ORBILUME_SOURCE_DIR "/assets/icons/lucide/activity.svg");
    paths.buttonIcon = QStringLiteral(ORBILUME_SOURCE_DIR "/assets/icons/lucide/circle-dot.svg");
    return paths;
}

// The type defaults to light, so only sensors and switches have to name theirs.
inline DevicePosition position(const QString &id, double x, double y,
                               core::OrderedSet<QString> devices,
                               DeviceType type = DeviceType::light)
{
    return DevicePosition(id, Point{x, y}, std::move(devices), 0.0, DeviceTypeInfo::generic(type));
}

// The id is derived from the name, so "Office" becomes "room-Office" and two rooms of the same
// name would share an id.
inline Room room(const QString &name, std::vector<Point> corners,
                 std::vector<DevicePosition> positions, Point offset = {})
{
    core::OrderedSet<DevicePosition> set;
    // The reference is not const, so that each position can be moved out; the vector is not read
    // again afterwards.
    for (DevicePosition &item : positions) {
        set.insert(std::move(item));
    }
    return Room(QStringLiteral("room-") + name, Name::withoutValidation(name),
                RoomGeometry(std::move(corners), 3.0, offset, {}), 0, std::move(set));
}

// As with rooms, the id follows from the name: "Ground floor" gives "floor-Ground floor".
inline Floor floor(const QString &name, std::vector<Room> rooms)
{
    return Floor(QStringLiteral("floor-") + name, Name::withoutValidation(name), QString(), 0,
                 std::move(rooms));
}

/// A premium site with one wired interface, two users, two DALI lines,
/// three groups, one floor plan, sensors, push buttons, scenes, a schedule
/// and twilight switches.
inline AcceptanceProtocolData protocolFixture()
{
    AcceptanceProtocolData data;
    data.hardware = {.isPremium = true,
                     .controllerName = QStringLiteral("OrbiLume Premium"),
                     .serialNumber = QStringLiteral("SN-4711"),
                     .hardwareVersion = QStringLiteral("rev C"),
                     .firmwareVersion = QStringLiteral("2.4.1-rc0")};
    // The addresses come from the block reserved for documentation. The broadcast entry stays
    // without a value to cover an optional field that is absent.
    data.network.ethernet =
        QList<AcceptanceProtocolEthernetData>{{.name = QStringLiteral("eth0"),
                                               .ipAddress = QStringLiteral("192.0.2.20"),
                                               .subnetMask = QStringLiteral("255.255.255.0"),
                                               .mode = QStringLiteral("StaticIP"),
                                               .gateway = QStringLiteral("192.0.2.1"),
                                               .broadcast = std::nullopt,
                                               .dnsServer = QStringLiteral("192.0.2.53")}};
    // The passwords are already stars here, and the report is expected to print them exactly so.
    data.users.set(QStringLiteral("administrator"), QStringLiteral("***"));
    data.users.set(QStringLiteral("guest"), QStringLiteral("***"));
    // Details are optional: the built-in interface passes none, the coupler passes its MAC, an
    // empty IP and its line.
    const auto line = [](const QString &id, const QString &name,
                         std::optional<EthernetDeviceInterfaceDetails> details) {
        return DeviceInterface(
            {.id = id, .name = Name::withoutValidation(name), .details = details});
    };
    core::OrderedMap<DeviceType, int> builtIn;
    builtIn.set(DeviceType::light, 12);
    builtIn.set(DeviceType::basicSensor, 3);
    // A type that is listed with a count of zero, unlike the coupler, which lists no switches at
    // all.
    builtIn.set(DeviceType::basicSwitch, 0);
    core::OrderedMap<DeviceType, int> coupler;
    coupler.set(DeviceType::light, 40);
    data.devices.devicesByInterface = {
        {line(QStringLiteral("if-1"), QStringLiteral("Built-in"), std::nullopt), builtIn},
        {line(QStringLiteral("if-2"), QStringLiteral("Hall coupler"),
              EthernetDeviceInterfaceDetails{
                  MAC::withoutValidation(QStringLiteral("AA:BB:CC:00:11:22")),
                  IP::withoutValidation(), DaliLane::lane2}),
         coupler},
    };
    // The second colour has a zero alpha byte, yet its marker is expected in opaque blue, so the
    // alpha must not reach the page. The third group has no lights and a negative colour. The
    // light counts are written by hand and have to agree with the ids.
    data.lightGroups = {
        {.name = QStringLiteral("Office"),
         .lightCount = 2,
         .color = 0xFFFF0000,
         .deviceIds = {QStringLiteral("light-1"), QStringLiteral("light-2")}},
        {.name = QStringLiteral("Corridor"),
         .lightCount = 1,
         .color = 0x000000FF,
         .deviceIds = {QStringLiteral("light-3")}},
        {.name = QStringLiteral("Kitchen"), .lightCount = 0, .color = -1, .deviceIds = {}},
    };
    // Two rooms of 20 by 10 share the edge at x = 20. The lights are chosen for their groups:
    // light-1 is in Office, light-3 in Corridor, and light-9 in none, which gives the plan a
    // marker without a group colour. The sensor and the button cover the other two device types.
    data.buildingStructure.floors = {
        floor(QStringLiteral("Ground floor"),
              {room(QStringLiteral("Office"), {{0, 0}, {20, 0}, {20, 10}, {0, 10}},
                    {position(QStringLiteral("p1"), 5, 5, {QStringLiteral("light-1")}),
                     position(QStringLiteral("p2"), 15, 5, {QStringLiteral("light-3")}),
                     position(QStringLiteral("p3"), 10, 8, {QStringLiteral("sensor-1")},
                              DeviceType::basicSensor)}),
               room(QStringLiteral("Hall"), {{20, 0}, {40, 0}, {40, 10}, {20, 10}},
                    {position(QStringLiteral("p4"), 30, 5, {QStringLiteral("light-9")}),
                     position(QStringLiteral("p5"), 35, 2, {QStringLiteral("button-1")},
                              DeviceType::basicSwitch)})})};
    // Only light-1 has address data, printed on the plan as "0A:1B 1/07"; the other devices cover
    // the case without it.
    data.buildingStructure.devices.set(
        QStringLiteral("light-1"),
        {QStringLiteral("0A:1B"), QStringLiteral("1"), QStringLiteral("07")});
    // The group names are deliberately unsorted: the page lists them as "Corridor, Kitchen, Office
    // 1". Of the id "5001abc" it prints only 5001, while the second sensor has a shorter id, no
    // groups and no description.
    data.sensors = {
        {.name = QStringLiteral("Desk sensor"),
         .id = QStringLiteral("5001abc"),
         .groupNames = {QStringLiteral("Office 1"), QStringLiteral("Corridor"),
                        QStringLiteral("Kitchen")},
         .description = QStringLiteral("above the desk")},
        {.name = QStringLiteral("Lobby sensor"), .id = QStringLiteral("52"), .groupNames = {}},
    };
    // One switch with three buttons: one inactive, one toggling scenes, one dimming a group.
    data.switches = {{{
        {.name = QStringLiteral("button"), .function = SwitchFunction::inactive},
        {.name = QStringLiteral("Door"),
         .function = SwitchFunction::toggleScene,
         .toggleSceneNames = {QStringLiteral("Bright"), QStringLiteral("-")}},
        {.name = QStringLiteral("Desk"),
         .function = SwitchFunction::touchDim,
         .groupNames = {QStringLiteral("Office")}},
    }}};
    // A default scene with two differently filled group settings, a scene with nothing but a name,
    // and a scene group. The group refers to the other two by name, and the page keeps the order
    // given here, "Bright, All off".
    data.scenes = {
        {.name = QStringLiteral("All off"),
         .isDefault = true,
         .groupSettings = {{.groupName = QStringLiteral("Office"),
                            .motionControl = MotionControlSetting::full,
                            .motionDelay = 90,
                            .dimSetting = AutomationDimSetting::automatic,
                            .dimValue = 80},
                           {.groupName = QStringLiteral("Corridor"),
                            .motionControl = MotionControlSetting::off,
                            .baseLight = 30,
                            .followUpTime = 5,
                            .dimSetting = AutomationDimSetting::off,
                            .colorTemperatureSetting = ColorTemperatureSetting::value,
                            .colorTemperature = 3000}}},
        {.name = QStringLiteral("Bright")},
        {.name = QStringLiteral("Evening"),
         .isSceneGroup = true,
         .sceneNames = {QStringLiteral("Bright"), QStringLiteral("All off")}},
    };
    // One entry follows the sunset, with a negative offset and both time limits; the other has a
    // fixed time whose hour and minute are single digits.
    core::OrderedSet<ScheduleEntry> entries;
    entries.insert(
        ScheduleEntry{ScheduleEvent(ScheduleEvent::Astro{.type = AstroEventType::sunset,
                                                         .maxTime = Time(21, 30),
                                                         .minTime = Time(17, 0),
                                                         .offset = -15,
                                                         .weekdays = {Weekday::mon, Weekday::fri}}),
                      ScheduleOutput::singleScene(QStringLiteral("s1"), QStringLiteral("Bright"))});
    entries.insert(ScheduleEntry{
        ScheduleEvent(ScheduleEvent::AbsoluteTime{.time = Time(7, 5), .weekdays = {Weekday::sat}}),
        ScheduleOutput::sceneGroup(QStringLiteral("s2"), QStringLiteral("Evening"))});
    // The second sequence has no entries, to cover an empty schedule.
    data.sequences = {{QStringLiteral("Workdays"), entries}, {QStringLiteral("Empty"), {}}};
    // The names are out of alphabetical order and two differ only in case. Only the first has
    // switching values and only the second names a sensor.
    data.thresholdSwitches = {
        {.name = QStringLiteral("b"), .switchOnValue = 98, .switchOffValue = 103},
        {.name = QStringLiteral("A"), .sensorName = QStringLiteral("Roof")},
        {.name = QStringLiteral("a")},
    };
    return data;
}

// The building name also enters the version string and the file name. The comment is empty; a test
// that needs one sets it on its own copy.
inline AcceptanceProtocolMetaData protocolEntries()
{
    return {.name = QStringLiteral("Hall B"),
            .engineer = QStringLiteral("Eva Engineer"),
            .accepter = QStringLiteral("Bruno Buyer"),
            .comment = QString()};
}

/// The report's fonts and texts, for laying a document out.
struct ProtocolLayoutKit
{
    // The order of these members matters: they are initialised as declared, and the fonts are made
    // from the families of the assets.
    std::unique_ptr<ProtocolAssets> assets = std::make_unique<ProtocolAssets>(protocolTestAssets());
    std::unique_ptr<PdfFonts> fonts = std::make_unique<PdfFonts>(assets->families());
    l10n::AppLocalizationsEn texts;

    // Version and time are fixed texts, so a layout needs no clock. They stand for seven minutes
    // past midnight, with the hour written as 24 in the version and as 00 in the signature.
    ProtocolContext context(const AcceptanceProtocolData &data,
                            const AcceptanceProtocolMetaData &metaData) const
    {
        return ProtocolContext{.data = data,
                               .metaData = metaData,
                               .texts = texts,
                               .fonts = *fonts,
                               .styles = {},
                               .appVersion = QStringLiteral("1.2.3"),
                               .versionString = QStringLiteral("Hall B-20240503.240709"),
                               .signatureTimestamp = QStringLiteral("05.03.2024, 00:07"),
                               .brightnessType = BrightnessType::perceivedBrightness};
    }

    // The version text repeats the one in context() and is not derived from it, so both have to be
    // changed together.
    ProtocolPageDecoration decoration() const
    {
        return ProtocolPageDecoration(*fonts, QSizeF(assets->images().logo.size()),
                                      QStringLiteral("Version: Hall B-20240503.240709"),
                                      texts.simple_text_constant_acceptance_protocol_disclaimer());
    }

    /// The whole report, drawn into a display list.
    PdfDisplayList layOut(const ProtocolContext &context) const
    {
        return layOut(protocolPageGroups(context));
    }

    // Lays the groups out twice, because the footer shows the total number of pages and that is
    // known only after a complete pass.
    PdfDisplayList layOut(const std::vector<PdfPageGroup> &groups) const
    {
        const ProtocolPageDecoration pages = decoration();
        // This pass has no display list and only counts. advance() returns true while work is
        // left, so the empty loop runs to the end.
        PdfFlow counting(*fonts, pages, groups);
        while (counting.advance(1000)) {
        }
        PdfDisplayList list;
        // A fresh flow starts again at the first page, now with a list to draw into and the
        // counted total.
        PdfFlow drawing(*fonts, pages, groups, &list, counting.pages());
        while (drawing.advance(1000)) {
        }
        return list;
    }
};

/// The texts of the display list's text operations, in order.
inline QStringList textsOf(const std::vector<PdfDisplayList::Text> &texts)
{
    QStringList found;
    for (const auto &text : texts) {
        found.append(text.text);
    }
    return found;
}

} // namespace orbilume::test
