#include "area_walks.h"

#include "program_walk.h"
#include "stand_in_process.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "built_in_sites.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "support/loopback_host.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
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
    // Back on the tab, the released button shows no mark.
    walk.step(WalkStep{
        .name = u"inputs-pushbuttons-tab-again"_s,
        .shows = u"SwitchTile_0"_s,
        .ready = [&] { return program.visible(u"SwitchTileActivityMark"_s) == nullptr; },
    });
    program.click(u"InputOverviewPageLightGroupsTab"_s);
    program.openTab(u"DashboardTabRouter"_s);
}

namespace {

/// One device position of the drawn floor, at (x, y) on the floor.
nlohmann::ordered_json position(const QString &id, double x, double y, const QString &light)
{
    return {
        {"id", id.toStdString()},
        {"positionx", x},
        {"positiony", y},
        {"positionz", 2.8},
        {"typesId", 1},
        {"devices", nlohmann::ordered_json::array({"rest/devices/lights/" + light.toStdString()})}};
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
/// the two lights of no group in "Lobby".
nlohmann::ordered_json drawnSite()
{
    nlohmann::ordered_json hall = nlohmann::ordered_json::array();
    for (int light = 0; light < 8; ++light) {
        hall.push_back(position(u"p-h%1"_s.arg(light), 1.0 + 2.0 * (light % 4),
                                light < 4 ? 1.5 : 3.5, QString::number(11 + light)));
    }
    const nlohmann::ordered_json lobby = nlohmann::ordered_json::array(
        {position(u"p-l1"_s, 9.0, 2.5, u"19"_s), position(u"p-l2"_s, 11.0, 2.5, u"20"_s)});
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
    site["rest/devices/types"] = tools::builtInSite(u"lighting"_s)["rest/devices/types"];
    return site;
}

/// Sends the mouse event `type` to `target` at its point `local`, placed in
/// its window as the window system would place it.
void sendMouse(QWidget *target, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, target->mapTo(target->window(), local),
                      target->mapToGlobal(local), Qt::LeftButton, buttons, {});
    QApplication::sendEvent(target, &event);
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
            QTest::mouseClick(renderer, Qt::LeftButton, {},
                              state.planToArea(place.position.toQPointF()).toPoint());
            return;
        }
    }
    throw WalkFailure(u"the floor plan shows no position "_s + id);
}

/// Drags with the left button across the right quarter of the floor plan
/// `name`, where the lobby is drawn (the plan fills the view's width).
void dragAcrossTheLobby(const WalkedProgram &program, const QString &name)
{
    auto *renderer = qobject_cast<presentation::FloorPlanRenderer *>(program.require(name));
    if (renderer == nullptr || renderer->cubit() == nullptr) {
        throw WalkFailure(u"the floor plan shows no content"_s);
    }
    const QRectF lobby(renderer->width() * 0.74, renderer->height() * 0.05,
                       renderer->width() * 0.25, renderer->height() * 0.9);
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
    const StandInProcess gateway({.address = test::nextLoopbackHost(),
                                  .password = password,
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
        .note = u"opened by the walk: the menu bar comes with the session view"_s,
    });
    // A light tapped on the plan opens its group's floor-plan details.
    walk.step(WalkStep{
        .name = u"floor-plan-group-details-tapped-light"_s,
        .shows = u"FloorPlanGroupDetailsRoutePage"_s,
        .action = [&] { tapPosition(program, plan, u"p-h0"_s); },
        .ready = planShown,
    });
    program.click(u"AppBarBackButton"_s);
    program.waitFor(u"the inputs page's floor plan again"_s,
                    [&] { return program.visible(u"InputOverviewFloorPlan"_s) != nullptr; });
    walk.step(WalkStep{
        .name = u"inputs-filter-and-groups"_s,
        .shows = u"FilterAndGroupsSideSheet"_s,
        .action = [&] { program.click(u"QvFilterButton"_s); },
        .ready = [&] { return sheetsInPlace(program); },
    });
    walk.step(WalkStep{
        .name = u"floor-plan-group-details"_s,
        .shows = u"FloorPlanGroupDetailsRoutePage"_s,
        .action = [&] { program.click(u"FilterGroupEntry"_s); },
        .ready = planShown,
    });
    walk.step(WalkStep{
        .name = u"floor-plan-group-details-rectangle-pending"_s,
        .shows = u"FloorPlanDetailsSheetKeys.confirm"_s,
        .action =
            [&] {
                program.click(u"FloorPlanDetailsSheetKeys.trigger"_s);
                dragAcrossTheLobby(program, plan);
            },
        .ready =
            [&] { return program.require(u"FloorPlanDetailsSheetKeys.confirm"_s)->isEnabled(); },
    });
    program.click(u"FloorPlanDetailsSheetKeys.cancel"_s);
    program.logOut();
}

} // namespace orbilume::walk
