#include "area_walks.h"
#include "built_in_sites.h"
#include "program_walk.h"
#include "stand_in_process.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/groups/draggable_details_sheet.h"
#include "presentation/inputs/switch_tile.h"
#include "support/loopback_host.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orbilume::walk {

void walkInputs(ProgramWalk &walk, WalkedProgram &program, const StandInProcess &gateway)
{
    walk.step(u"inputs-pushbuttons-tab"_s, u"SwitchTile_1"_s, [&] {
        program.click(u"InputsPageIcon"_s);
        program.click(u"InputOverviewPageSwitchesTab"_s);
    });
    walk.step(u"inputs-assign-pushbutton-dialog"_s, u"AssignSwitchDialogPicture"_s,
              [&] { program.click(u"SectionWidgetButton"_s); });
    // A press on the coupler's first button, a colour touch dim, closes the
    // dialog with that input and opens its configuration.
    walk.step(u"input-details-colour-touch-dim"_s, u"ShortButtonPressDropdown"_s,
              [&] { gateway.command(u"press 41 Pressed"_s); });
    gateway.command(u"press 41 Released"_s);
    program.advanceClock(1s);
    for (int back = 0; back < 3 && program.visible(u"SwitchTile_0"_s) == nullptr; ++back) {
        program.click(u"AppBarBackButton"_s);
    }
    // Back on the tab, the button let go meanwhile is no longer marked.
    walk.step(WalkStep{
        .name = u"inputs-pushbuttons-tab-again"_s,
        .shows = u"SwitchTile_0"_s,
        .ready =
            [&] {
                auto *tile =
                    qobject_cast<presentation::SwitchTile *>(program.require(u"SwitchTile_0"_s));
                return tile != nullptr && !tile->isActive();
            },
    });
    program.click(u"InputOverviewPageLightGroupsTab"_s);
    program.openTab(u"DashboardTabRouter"_s);
}

namespace {

/// One device position of the drawn floor, at (x, y) on the floor, holding
/// `device` (a REST path) of the type record `typesId`.
nlohmann::ordered_json position(const QString &id, double x, double y, const QString &device,
                                int typesId = 1)
{
    return {{"id", id.toStdString()},
            {"positionx", x},
            {"positiony", y},
            {"positionz", 2.8},
            {"typesId", typesId},
            {"devices", nlohmann::ordered_json::array({device.toStdString()})}};
}

/// The type records of the drawn floor: 1 a light, 2 a sensor, 3 a pushbutton.
nlohmann::ordered_json deviceTypes()
{
    nlohmann::ordered_json types = nlohmann::ordered_json::array();
    for (const auto &[id, category] : {std::pair{1, 0}, {2, 2}, {3, 1}}) {
        types.push_back({{"id", id},
                         {"deviceCategory", category},
                         {"manufacturer", "Orbilume"},
                         {"model", "generic"},
                         {"toc", ""},
                         {"height", 0.0},
                         {"width", 0.0},
                         {"depth", 0.0}});
    }
    return {{"types", types}};
}

/// A room of the drawn floor: a `width` x `depth` rectangle at (`x`, 0).
nlohmann::ordered_json room(const char *id, const char *name, double x, double width,
                            nlohmann::ordered_json positions)
{
    return {{"id", id},
            {"name", name},
            {"sortIndex", 0},
            {"roomGeometry", nlohmann::ordered_json::array({{{"x", 0}, {"y", 0}},
                                                            {{"x", width}, {"y", 0}},
                                                            {{"x", width}, {"y", 5}},
                                                            {{"x", 0}, {"y", 5}}})},
            {"geometry", {{"height", 2.8}, {"offsetx", x}, {"offsety", 0}}},
            {"devicePositions", std::move(positions)}};
}

/// The demo site with one drawn floor: the hall's eight lights in "Hall",
/// the two lights of no group, a light sensor and a pushbutton coupler in
/// "Lobby".
nlohmann::ordered_json drawnSite()
{
    nlohmann::ordered_json hall = nlohmann::ordered_json::array();
    for (int light = 0; light < 8; ++light) {
        hall.push_back(position(u"p-h%1"_s.arg(light), 1.0 + 2.0 * (light % 4),
                                light < 4 ? 1.5 : 3.5,
                                u"rest/devices/lights/"_s + QString::number(11 + light)));
    }
    const nlohmann::ordered_json lobby = nlohmann::ordered_json::array({
        position(u"p-l1"_s, 9.0, 2.5, u"rest/devices/lights/19"_s),
        position(u"p-l2"_s, 11.0, 2.5, u"rest/devices/lights/20"_s),
        position(u"p-s1"_s, 10.0, 1.0, u"rest/devices/controls/sensors/61"_s, 2),
        position(u"p-b1"_s, 10.0, 4.0, u"rest/devices/controls/switches/41"_s, 3),
    });
    const nlohmann::ordered_json project = {
        {"id", "901"},
        {"name", "Office"},
        {"author", "Facilities"},
        {"floors",
         nlohmann::ordered_json::array(
             {{{"id", "902"},
               {"name", "Ground floor"},
               {"sortIndex", 0},
               {"rooms", nlohmann::ordered_json::array({room("903", "Hall", 0, 8, hall),
                                                        room("904", "Lobby", 8, 4, lobby)})}}})}};
    nlohmann::ordered_json site = tools::builtInSite(u"demo"_s);
    site["rest/devices/structures"] = {{"projects", nlohmann::ordered_json::array({project})},
                                       {"eventSupport", {{"active", true}}}};
    site["rest/devices/structures/901"] = project;
    site["rest/devices/types"] = deviceTypes();
    return site;
}

/// Taps the device position `id` on the floor plan `name`.
void tapPosition(const WalkedProgram &program, const QString &name, const QString &id)
{
    auto *renderer = qobject_cast<presentation::FloorPlanRenderer *>(program.require(name));
    if (renderer == nullptr || renderer->cubit() == nullptr) {
        throw WalkFailure(u"the floor plan shows no content"_s);
    }
    const application::FloorPlanRendererState &state = renderer->cubit()->state();
    for (const application::FloorPlanDevicePosition &place : state.selectableDevicePositions()) {
        if (place.id == id) {
            const domain::Point centre = place.centre();
            const QPointF point = state.planToArea(QPointF(centre.x, centre.y));
            sendMouse(renderer, QEvent::MouseButtonPress, point, Qt::LeftButton);
            sendMouse(renderer, QEvent::MouseButtonRelease, point, Qt::NoButton);
            return;
        }
    }
    throw WalkFailure(u"the floor plan shows no position "_s + id);
}

/// Drags with the left button across the lobby (room 904) as the floor
/// plan `name` draws it.
void dragAcrossTheLobby(const WalkedProgram &program, const QString &name)
{
    auto *renderer = qobject_cast<presentation::FloorPlanRenderer *>(program.require(name));
    if (renderer == nullptr || renderer->cubit() == nullptr) {
        throw WalkFailure(u"the floor plan shows no content"_s);
    }
    const application::FloorPlanRendererState &state = renderer->cubit()->state();
    const application::FloorPlanRoom *room = state.rooms->find(u"904"_s);
    if (room == nullptr) {
        throw WalkFailure(u"the floor plan shows no lobby"_s);
    }
    const QRectF box = room->cornerBox().translated(room->offset.x, room->offset.y);
    const QRectF drawn =
        QRectF(state.planToArea(box.topLeft()), state.planToArea(box.bottomRight())).normalized();
    const QRectF lobby = drawn.adjusted(2, 2, -2, -2);
    sendMouse(renderer, QEvent::MouseButtonPress, lobby.topLeft(), Qt::LeftButton);
    sendMouse(renderer, QEvent::MouseMove, lobby.center(), Qt::LeftButton);
    sendMouse(renderer, QEvent::MouseMove, lobby.bottomRight(), Qt::LeftButton);
    // A move selects what the rectangle held before it: once more in place.
    sendMouse(renderer, QEvent::MouseMove, lobby.bottomRight(), Qt::LeftButton);
    sendMouse(renderer, QEvent::MouseButtonRelease, lobby.bottomRight(), Qt::NoButton);
}

} // namespace

void walkInputsFloorPlan(ProgramWalk &walk, WalkedProgram &program)
{
    QTemporaryDir folder;
    const QString fixture = folder.filePath(u"drawn site.json"_s);
    QFile file(fixture);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QByteArray::fromStdString(drawnSite().dump())) < 0) {
        throw WalkFailure(u"the drawn site cannot be written"_s);
    }
    file.close();
    const QString password = u"Prem1um-pass"_s;
    // Firmware that offers twilight switches, for their sensor on the plan.
    const StandInProcess gateway({.address = test::nextLoopbackHost(),
                                  .password = password,
                                  .firmwareVersion = u"1.15.3-rc7_3"_s,
                                  .fixture = fixture,
                                  .premium = true});
    program.logInTrusting(gateway.address(), u"administrator"_s, password);
    const QString plan = u"floorPlanRenderer"_s;
    const auto planShown = [&] {
        auto *renderer = qobject_cast<presentation::FloorPlanRenderer *>(program.visible(plan));
        return renderer != nullptr && renderer->cubit() != nullptr
               && !renderer->cubit()->state().selectableDevicePositions().empty();
    };
    walk.step(WalkStep{
        .name = u"inputs-floor-plan"_s,
        .shows = u"InputOverviewFloorPlan"_s,
        .action = [&] { program.openTab(u"InputsTabRouter"_s); },
        .ready = planShown,
        .note = u"the menu bar comes with the session view"_s,
    });
    // A light tapped on the plan opens its group's floor-plan details.
    walk.step(WalkStep{
        .name = u"floor-plan-group-details-tapped-light"_s,
        .shows = u"FloorPlanGroupDetailsRoutePage"_s,
        .action = [&] { tapPosition(program, plan, u"p-h0"_s); },
        .ready = planShown,
    });
    const auto backToThePlan = [&] {
        program.click(u"AppBarBackButton"_s);
        program.waitFor(u"the inputs page's floor plan again"_s,
                        [&] { return program.visible(u"InputOverviewFloorPlan"_s) != nullptr; });
    };
    backToThePlan();
    // A pushbutton or a sensor tapped on the plan opens its input's details.
    walk.step(WalkStep{
        .name = u"input-details-tapped-pushbutton"_s,
        .shows = u"InputDetailsPage"_s,
        .action = [&] { tapPosition(program, plan, u"p-b1"_s); },
    });
    backToThePlan();
    walk.step(WalkStep{
        .name = u"input-details-tapped-sensor"_s,
        .shows = u"InputDetailsPage"_s,
        .action = [&] { tapPosition(program, plan, u"p-s1"_s); },
    });
    backToThePlan();
    walk.step(WalkStep{
        .name = u"inputs-filter-and-groups"_s,
        .shows = u"FilterAndGroupsSideSheet"_s,
        .action = [&] { program.click(u"QvFilterButton"_s); },
        .ready = [&] { return sheetsInPlace(program); },
    });
    walk.step(WalkStep{
        .name = u"floor-plan-group-details"_s,
        .shows = u"FloorPlanGroupDetailsRoutePage"_s,
        // The first entry from the top: Hall, the group with the lights.
        .action = [&] { program.clickRow(u"FilterGroupEntry"_s, 0); },
        .ready = planShown,
    });
    // The sheet pulled up by a tap on its handle, and back.
    const auto sheetSettled = [&](bool expanded) {
        auto *sheet = qobject_cast<presentation::DraggableDetailsSheet *>(
            program.visible(u"FloorPlanDetailsSheet"_s));
        return sheet != nullptr && !sheet->isAnimating()
               && (program.visible(u"ExpandedContent"_s) != nullptr) == expanded;
    };
    walk.step(WalkStep{
        .name = u"floor-plan-group-details-expanded"_s,
        .shows = u"ExpandedContent"_s,
        .action = [&] { program.click(u"FloorPlanDetailsSheetHandle"_s); },
        .ready = [&] { return sheetSettled(true); },
    });
    program.click(u"FloorPlanDetailsSheetHandle"_s);
    program.waitFor(u"the reduced sheet"_s, [&] { return sheetSettled(false); });
    walk.step(WalkStep{
        .name = u"floor-plan-group-details-rectangle-pending"_s,
        .shows = u"FloorPlanDetailsSheetKeys.confirm"_s,
        .action =
            [&] {
                program.click(u"FloorPlanDetailsSheetKeys.trigger"_s);
                // Dragged once the sheet shows the selection mode: the mode's
                // fresh plan selection would otherwise replace the rectangle's.
                program.waitFor(u"the device selection"_s, [&] {
                    return program.visible(u"FloorPlanDetailsSheetKeys.cancel"_s) != nullptr;
                });
                dragAcrossTheLobby(program, plan);
            },
        .ready =
            [&] { return program.require(u"FloorPlanDetailsSheetKeys.confirm"_s)->isEnabled(); },
    });
    // Expanded, the selection lists the pending lights and the sensors with
    // their functions.
    walk.step(WalkStep{
        .name = u"floor-plan-group-details-selection-expanded"_s,
        .shows = u"ExpandedContent"_s,
        .action =
            [&] {
                program.click(u"FloorPlanDetailsSheetHandle"_s);
                program.waitFor(u"the expanded sheet"_s, [&] { return sheetSettled(true); });
                // The sensors tile opens where the rectangle took in a sensor.
                const QString sensors = u"ExpandableDeviceTileHeader"_s;
                if (program.visible(sensors) != nullptr) {
                    program.waitFor(u"the sensors tile in view"_s,
                                    [&] { return program.scrollTo(sensors); });
                    program.click(sensors);
                }
            },
        .ready = [&] { return sheetSettled(true); },
    });
    program.click(u"FloorPlanDetailsSheetKeys.cancel"_s);
    // The lobby's light sensor (spot and diffuse on one device).
    walkTwilightSensorFloorPlan(walk, program, u"61"_s);
    program.logOut();
}

} // namespace orbilume::walk
