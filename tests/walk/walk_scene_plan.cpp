// Scene details on the floor plan: a premium gateway whose lobby has an
// outline and two luminaires, from the connection page back to it; then the
// daylight harvesting of Hall, which has a light sensor, with the extended
// parameters open (the gateway's firmware offers them).

#include "area_walks.h"
#include "built_in_sites.h"
#include "program_walk.h"
#include "stand_in_process.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "application/groups/get_groups_cubit.h"
#include "application/scenes/assign_groups_to_scene_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/groups/group_service.h"
#include "domain/scenes/light_scene_repository.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_press_area.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "support/loopback_host.h"
#include "support/run_task.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace orbilume::walk {

namespace {

using Json = nlohmann::ordered_json;

const QString kPassword = u"Premium-1plan"_s;

// One entry of a room's devicePositions. The light is given by its resource path, not by its bare
// id, and height and type are the same for both luminaires.
Json position(const char *id, double x, double y, const char *light)
{
    return Json{{"id", id},         {"positionx", x}, {"positiony", y},
                {"positionz", 2.8}, {"typesId", 1},   {"devices", Json::array({light})}};
}

/// The premium system with the lighting site; Hall and Office have one
/// luminaire each, both placed in the outlined lobby.
Json premiumSceneSite()
{
    Json site = tools::builtInSite(u"premium"_s);
    const Json lighting = tools::builtInSite(u"lighting"_s);
    for (const auto &item : lighting.items()) {
        // An entry that both sites have is taken whole from the lighting site; nothing is merged
        // inside it. The changes below therefore have to come after this loop.
        site[item.key()] = item.value();
    }
    // Replaces the group's device list with a single light and sets the count to match. The ids 11
    // and 12 given here come back in the lobby's device positions as "rest/devices/lights/11" and
    // "rest/devices/lights/12", so a change has to be made in both places.
    const auto withLight = [&site](const char *group, const char *id, const char *name) {
        Json &document = site[std::string("rest/devices/lights/groups/") + group];
        document["deviceCount"] = 1;
        document["devices"] =
            Json::array({{{"id", id}, {"type", "dimmablelight"}, {"name", name}}});
    };
    withLight("101", "11", "Spot 1");
    withLight("102", "12", "Spot 2");
    // The same object goes into the sensor list and under its own path, so both give the same
    // data. prepareSite looks the sensor up by the id 31.
    const Json sensor{{"id", "31"},
                      {"type", "identifiablelightsensor"},
                      {"name", "Lobby lux"},
                      {"url", "rest/devices/controls/sensors/31"}};
    Json &sensors = site["rest/devices/controls/sensors"];
    sensors["devices"].push_back(sensor);
    // Counted after the insertion, so the number is right however many sensors the site already
    // had.
    sensors["deviceCount"] = sensors["devices"].size();
    // An ordered_json object keeps its entries in a vector, and a new key may move them all. The
    // reference `sensors` must not be used from here on.
    site["rest/devices/controls/sensors/31"] = sensor;
    // The outline is a rectangle of 12 by 7, the same measures as in the geometry entry. The
    // luminaires at x 3 and x 9 stand at a quarter and three quarters of its width, both at half
    // its depth, 3.5.
    const Json lobby{
        {"id", "403"},
        {"name", "Lobby"},
        {"sortIndex", 0},
        {"roomGeometry", Json::array({{{"x", 0}, {"y", 0}},
                                      {{"x", 12}, {"y", 0}},
                                      {{"x", 12}, {"y", 7}},
                                      {{"x", 0}, {"y", 7}}})},
        {"geometry",
         {{"baseareax", 12}, {"baseareay", 7}, {"height", 3}, {"offsetx", 0}, {"offsety", 0}}},
        {"devicePositions", Json::array({position("p-1", 3, 3.5, "rest/devices/lights/11"),
                                         position("p-2", 9, 3.5, "rest/devices/lights/12")})},
    };
    Json &building = site["rest/devices/structures/401"];
    building["floors"][0]["rooms"] = Json::array({lobby});
    // Json::array copies the building, so the list has to be written after the lobby has been put
    // into its first floor; otherwise the two entries would differ.
    site["rest/devices/structures"]["projects"] = Json::array({building});
    return site;
}

// The file lives in the caller's temporary directory and disappears with it, so the path is good
// only as long as `dir` exists. Leaving the function closes the file, which writes out buffered
// data before anyone reads it.
QString writeSite(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(u"premium_scenes.json"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QByteArray::fromStdString(premiumSceneSite().dump())) < 0) {
        throw WalkFailure(u"the premium site could not be written"_s);
    }
    return path;
}

/// Morning drives Hall and Office, as its details would make it; Hall
/// senses daylight, as the groups tab would make it.
void prepareSite(WalkedProgram &program)
{
    // Works through the services of the running program, not through the site file, and so needs
    // the session that walkScenePlan has opened before.
    core::ServiceRegistry &registry = program.registry();
    const auto groups = registry.get<domain::GroupRepository>();
    const auto sensors =
        test::runTask(registry.get<domain::LogicalDeviceRepository>()->findByIds({u"31"_s}));
    const std::optional<domain::Group> hall = groups->getById(u"101"_s);
    // Without the sensor or the group the later steps would wait for controls that depend on them,
    // so the walk ends here with a clear reason.
    if (sensors.isEmpty() || !hall) {
        throw WalkFailure(u"the premium site has no light sensor or no group Hall"_s);
    }
    // The lookup gives another container than the vector passed here, hence the copy; it holds
    // just sensor 31.
    test::runTask(registry.get<domain::GroupService>()->moveUnassignedDevicesToGroup(
        *hall, std::vector<domain::AnyLogicalDevice>(sensors.begin(), sensors.end())));
    // The session's group list reads the group again, as after the groups tab's change.
    test::runTask(registry.get<application::GetGroupsCubit>()->getAllGroups());
    const auto scenes = registry.get<domain::LightSceneRepository>();
    const auto morning = test::runTask(scenes->findByIds({u"201"_s}));
    if (morning.isEmpty()) {
        throw WalkFailure(u"the premium site has no scene Morning"_s);
    }
    auto assignment = registry.get<application::AssignGroupsToSceneCubit>();
    // Groups 101 and 102 are the two that got a luminaire in premiumSceneSite, so the scene drives
    // both lights on the lobby's plan.
    test::runTask(
        assignment->setAssignedGroups(morning.first(), groups->getByIds({u"101"_s, u"102"_s})));
    test::runTask(assignment->close());
}

} // namespace

void walkScenePlan(ProgramWalk &walk, WalkedProgram &program)
{
    const QTemporaryDir dir;
    const StandInProcess gateway(
        {.address = test::nextLoopbackHost(), .password = kPassword, .fixture = writeSite(dir)});
    program.logIn(gateway.address(), u"administrator"_s, kPassword);
    program.waitFor(u"the premium gateway's certificate question"_s,
                    [&] { return program.visible(u"CertificateFingerprint"_s); });
    program.click(u"QvDialogConfirm"_s);
    program.waitFor(u"the premium gateway's dashboard"_s,
                    [&] { return program.visible(u"DashboardAppBar"_s); });
    // Has to wait for the dashboard, and has to come before the scene page is opened, which then
    // shows Morning with its groups.
    prepareSite(program);

    program.click(u"ScenePageIcon"_s);
    // The session opens on the lobby's floor, whose groups Morning drives.
    QString morning;
    // The position of Morning among the first two tiles is not taken for granted: each is checked
    // by its label, and the name of the matching tile is kept for the click in the next step. A
    // tile that is not on screen gives null for both label and press area and is passed over. A
    // tile that is shown but cannot be pressed yet does not count either.
    program.waitFor(u"the premium gateway's scene Morning"_s, [&] {
        for (int index = 0; index < 2; ++index) {
            const QString tile = u"SceneTile_%1"_s.arg(index);
            auto *shown = program.visible(tile);
            auto *name =
                shown ? shown->findChild<presentation::QvLabel *>(u"SceneTileName"_s) : nullptr;
            auto *press = qobject_cast<presentation::QvPressArea *>(shown);
            if (name && name->text() == u"Morning"_s && press && press->isPressEnabled()) {
                morning = tile;
                return true;
            }
        }
        return false;
    });
    // Held for the rest of the walk: it shows the plan for the first pictures, hides it to reach
    // the group tiles, and is closed before the logout.
    auto filter = program.registry().get<application::StructureFilterCubit>();
    walk.step(WalkStep{
        .name = u"scene-details-plan"_s,
        .shows = u"floorPlanRenderer"_s,
        .action =
            [&] {
                // The lobby's plan is the session's first view on a premium
                // gateway; the filter's toggle leads there otherwise.
                if (!filter->showingFloorPlan()) {
                    test::runTask(filter->isFloorPlanVisible(true));
                }
                program.click(morning);
            },
        // The plan has read its luminaires' positions.
        .ready = [&] { return program.planOnScreen() != nullptr && program.nothingLoading(); },
    });
    walk.step(u"scene-assign-groups-plan"_s, u"AssignGroupsPage"_s,
              [&] { program.click(u"AddOutputButton"_s); });
    program.click(u"AppBarBackButton"_s);
    // The page was only opened for its picture; the walk goes on when it has gone, so that the
    // next clicks reach the scene details beneath.
    program.waitFor(u"the scene details again"_s,
                    [&] { return program.visible(u"AssignGroupsPage"_s) == nullptr; });

    // The group tiles lead to a group's configuration.
    test::runTask(filter->isFloorPlanVisible(false));
    // The tiles appear only after the plan has been switched off, so the click has to wait for the
    // first one.
    program.waitFor(u"Hall's tile"_s, [&] { return program.visible(u"GroupTileScenes_0"_s); });
    program.click(u"GroupTileScenes_0"_s);
    // Hall has no motion sensor: the presence tab says so once.
    program.closeHint();
    walk.step(WalkStep{
        .name = u"scene-configuration-daylight"_s,
        .shows = u"CorrectionFactorField"_s,
        .action =
            [&] {
                program.click(u"SceneConfigurationTabBrightness"_s);
                // A widget can count as visible before the layout has given it a size; the width
                // shows that the tab is laid out and its switch can be clicked.
                program.waitFor(u"the brightness tab"_s, [&] {
                    auto *shown = program.visible(u"LightControlOnOffSwitch"_s);
                    return shown && shown->width() > 0;
                });
                auto *isOn = qobject_cast<presentation::QvToggleSwitch *>(
                    program.require(u"LightControlOnOffSwitch"_s));
                // flip toggles, so a switch that is already on has to be left alone or the group
                // would be switched off.
                if (isOn && !isOn->value()) {
                    program.flip(u"LightControlOnOffSwitch"_s);
                }
                program.waitFor(u"the group switched on"_s, [&] {
                    auto *shown = qobject_cast<presentation::QvToggleSwitch *>(
                        program.visible(u"LightControlOnOffSwitch"_s));
                    return shown && shown->value();
                });
                // Flipped without a look at its value, so this relies on the switch's state when
                // the page opens. The calibration button appearing is the sign that the flip had
                // its effect.
                program.flip(u"LightControlNoFixedValueSwitch"_s);
                program.waitFor(u"the calibration button"_s, [&] {
                    return program.visible(u"LightControlCalibrationButton"_s);
                });
                // Opens the section that holds CorrectionFactorField, the field this step waits
                // for and scrolls to.
                program.click(u"ExtendedDaylightParametersTitle"_s);
            },
        // The extended parameters in view, below the fold of the small window.
        .ready = [&] { return program.scrollTo(u"CorrectionFactorField"_s); },
    });
    program.click(u"AppBarBackButton"_s);
    // The flipped switches are unsaved changes, so the back button brings up the reminder instead
    // of leaving at once. Its cancel button leaves the configuration without saving, and the wait
    // after it is for that page to be gone.
    program.waitFor(u"the save reminder"_s,
                    [&] { return program.visible(u"SaveReminderDialogCancelButton"_s); });
    program.click(u"SaveReminderDialogCancelButton"_s);
    program.waitFor(u"the scene details again"_s,
                    [&] { return program.visible(u"SceneConfigurationRoutePage"_s) == nullptr; });
    // Closed after its last use and while the session still exists, since the logout follows.
    test::runTask(filter->close());
    program.logOut();
}

} // namespace orbilume::walk
