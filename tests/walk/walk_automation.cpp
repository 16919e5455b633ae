// The automation area's steps: the site-location dialog from the dashboard
// menu (a polar position shows its hint, a stored one enables sun events),
// the automation page with a schedule of sunrise and fixed-time events, the
// event editor refusing a window limit, and the twilight switches: the list,
// a switch with its sensor selection, the delete sheet and question, and
// the empty list; on a drawn floor, the sensor selection on the floor plan.

#include "area_walks.h"
#include "program_walk.h"
#include "walk_failure.h"
#include "walked_program.h"

#include "application/structure_filter/structure_filter_cubit.h"
#include "core/service_registry.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/threshold_switches/threshold_switch_adapter.h"
#include "domain/threshold_switches/threshold_switch_repository.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "support/run_task.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orbilume::walk {

namespace {

domain::LightScene scene(core::ServiceRegistry &registry, const QString &name)
{
    return test::runTask(registry.get<domain::LightSceneRepository>()->create(domain::LightScene(
        u"sceneIconDefaultIcon"_s, u"emptyId"_s, domain::Name::withoutValidation(name), {})));
}

/// What an installer sets up before the automation pages, made through the
/// program's repositories as the scene screens and the event editor make
/// it: two scenes, a schedule with a sunrise and a fixed-time event, and a
/// twilight switch with the demo site's light sensor.
void seedAutomation(core::ServiceRegistry &registry)
{
    const domain::LightScene morning = scene(registry, u"Morning"_s);
    const domain::LightScene evening = scene(registry, u"Evening"_s);
    const domain::Weekdays workingDays{domain::Weekday::mon, domain::Weekday::tue,
                                       domain::Weekday::wed, domain::Weekday::thu,
                                       domain::Weekday::fri};
    auto schedules = registry.get<domain::ScheduleRepository>();
    const domain::Schedule schedule = test::runTask(schedules->createByName(u"Office hours"_s));
    test::runTask(schedules->update(schedule.copyWith(
        std::nullopt, true,
        core::OrderedSet<domain::ScheduleEntry>{
            {domain::ScheduleEvent::Astro{
                 domain::AstroEventType::sunrise, {8, 0}, {6, 0}, 15, workingDays},
             domain::ScheduleOutput::singleScene(morning.id(), morning.name().text())},
            {domain::ScheduleEvent::AbsoluteTime{{18, 0}, workingDays},
             domain::ScheduleOutput::singleScene(evening.id(), evening.name().text())}})));
    auto switches = registry.get<domain::ThresholdSwitchRepository>();
    const domain::ThresholdSwitch created = test::runTask(switches->createByName(u"Entrance"_s));
    const domain::ThresholdSwitch stored = test::runTask(switches->update(domain::ThresholdSwitch(
        created.name(), created.id(), 12.5, 100, {evening.id()}, {morning.id()}, true)));
    test::runTask(registry.get<domain::ThresholdSwitchAdapter>()->assignSensorToThresholdSwitch(
        u"61"_s, stored.id()));
}

} // namespace

void walkAutomation(ProgramWalk &walk, WalkedProgram &program)
{
    walk.step(u"location-dialog"_s, u"LatTextFieldKey"_s, [&] {
        program.click(u"DashboardMenuButton"_s);
        program.waitFor(u"the dashboard menu"_s, [&] { return program.visible(u"Location"_s); });
        program.click(u"Location"_s);
    });
    walk.step(u"location-dialog-polar"_s, u"LocationDialogPolarHint"_s,
              [&] { program.type(u"LatTextFieldKey"_s, u"70.5"_s); });
    walk.step(u"location-dialog-stored"_s, u"LocationStoredSnackBar"_s, [&] {
        program.type(u"LatTextFieldKey"_s, u"48.2082"_s);
        program.type(u"LongTextFieldKey"_s, u"16.3738"_s);
        program.click(u"QvDialogConfirm"_s);
    });
    // The notice goes by itself before the next page.
    program.passTime(10s);
    seedAutomation(program.registry());

    walk.step(u"automation-schedules"_s, u"ScheduleTile_0"_s,
              [&] { program.click(u"AutomationPageIcon"_s); });
    const auto bothEvents = [&] { return program.visibleRow(u"ScheduleEventTile"_s, 1); };
    walk.step(WalkStep{.name = u"schedule-details"_s,
                       .shows = u"ScheduleEventTile"_s,
                       .action = [&] { program.click(u"ScheduleTile_0"_s); },
                       .ready = [&] { return bothEvents() != nullptr; }});
    walk.step(u"event-editor-sunrise"_s, u"NotEarlierTimeConfig"_s,
              [&] { program.clickRow(u"ScheduleEventTile"_s, 0); });
    walk.step(u"event-editor-time-picker"_s, u"TimePickerHour"_s,
              [&] { program.click(u"NotEarlierTimeConfig"_s); });
    walk.step(u"event-editor-refused-time"_s, u"WrongTimeFrameWarning"_s, [&] {
        // Not earlier than 09:00 with the window ending at 08:00.
        auto *hour = qobject_cast<QSpinBox *>(program.require(u"TimePickerHour"_s));
        if (!hour) {
            throw WalkFailure(u"the time picker has no hour field"_s);
        }
        hour->setValue(9);
        program.click(u"QvDialogConfirm"_s);
    });
    program.closeDialog();
    walk.step(u"event-editor-absolute"_s, u"AbsoluteTimeConfig"_s, [&] {
        program.click(u"AppBarBackButton"_s);
        program.waitFor(u"the schedule"_s, [&] { return bothEvents() != nullptr; });
        program.clickRow(u"ScheduleEventTile"_s, 1);
    });
    walk.step(WalkStep{.name = u"schedule-details-again"_s,
                       .shows = u"ScheduleEventTile"_s,
                       .action = [&] { program.click(u"AppBarBackButton"_s); },
                       .ready = [&] { return bothEvents() != nullptr; }});
    walk.step(u"automation-page-again"_s, u"ScheduleTile_0"_s,
              [&] { program.click(u"AppBarBackButton"_s); });
    // The demo gateway's firmware offers twilight switches.
    walk.step(u"automation-twilight-switches"_s, u"ThresholdSwitchTile_0"_s,
              [&] { program.click(u"ThresholdTab"_s); });
    walk.step(
        {.name = u"twilight-switch-details"_s,
         .shows = u"ThresholdSwitchSensorButton"_s,
         .action = [&] { program.click(u"ThresholdSwitchTile_0"_s); },
         .ready =
             [&] {
                 // The sensor is read after the page opens.
                 const auto *field =
                     program.require(u"ThresholdSwitchSensorButton"_s)->findChild<QLineEdit *>();
                 return field && !field->text().isEmpty();
             }});
    walk.step(WalkStep{
        .name = u"twilight-sensor-side-sheet"_s,
        .shows = u"SensorSelectionTile_0"_s,
        .action = [&] { program.click(u"ThresholdSwitchSensorButton"_s); },
        // The picture once the sheet has slid in.
        .ready =
            [&] {
                const auto *sheet = program.window()->findChild<presentation::QvSideSheetRoute *>();
                return sheet && !sheet->isSliding();
            },
    });
    program.closeDialog();
    program.click(u"AppBarBackButton"_s);
    // A long press selects a switch; the sheet deletes the selection.
    walk.step(u"twilight-delete-sheet"_s, u"DeleteButtonText"_s, [&] {
        program.waitFor(u"the twilight switch list"_s,
                        [&] { return program.visible(u"ThresholdSwitchTile_0"_s) != nullptr; });
        QTest::mouseClick(program.require(u"ThresholdSwitchTile_0"_s), Qt::RightButton);
    });
    walk.step(u"twilight-delete-question"_s, u"QvDialogCancel"_s,
              [&] { program.click(u"DeleteButtonText"_s); });
    walk.step(u"twilight-switches-empty"_s, u"NoThresholdSwitchesInfoTile"_s,
              [&] { program.click(u"QvDialogConfirm"_s); });
    program.openTab(u"DashboardTabRouter"_s);
}

void walkTwilightSensorFloorPlan(ProgramWalk &walk, WalkedProgram &program, const QString &sensorId)
{
    core::ServiceRegistry &registry = program.registry();
    const domain::ThresholdSwitch created =
        test::runTask(registry.get<domain::ThresholdSwitchRepository>()->createByName(u"Lobby"_s));
    test::runTask(registry.get<domain::ThresholdSwitchAdapter>()->assignSensorToThresholdSwitch(
        sensorId, created.id()));
    program.click(u"AutomationPageIcon"_s);
    program.click(u"ThresholdTab"_s);
    program.waitFor(u"the twilight switch list"_s,
                    [&] { return program.visible(u"ThresholdSwitchTile_0"_s) != nullptr; });
    program.click(u"ThresholdSwitchTile_0"_s);
    program.waitFor(u"the twilight switch's sensor"_s, [&] {
        const auto *shown = program.visible(u"ThresholdSwitchSensorButton"_s);
        const auto *field = shown ? shown->findChild<QLineEdit *>() : nullptr;
        return field && !field->text().isEmpty();
    });
    // The structure filter shows the drawn floor, so the sensor field leads
    // to the floor plan rather than to the side sheet.
    auto filter = registry.get<application::StructureFilterCubit>();
    if (!filter->showingFloorPlan()) {
        test::runTask(filter->isFloorPlanVisible(true));
    }
    const auto planShown = [&] {
        return program.planOnScreen() != nullptr && program.nothingLoading();
    };
    const auto sheetSettled = [&](bool expanded) {
        const auto *resize =
            program.window()->findChild<QVariantAnimation *>(u"SensorSelectionSheetResize"_s);
        return resize != nullptr && resize->state() != QAbstractAnimation::Running
               && (program.visible(u"SensorSelectionTile_0"_s) != nullptr) == expanded;
    };
    walk.step(WalkStep{
        .name = u"twilight-sensor-floor-plan"_s,
        .shows = u"SensorSelectionFloorPlanRoutePage"_s,
        .action = [&] { program.click(u"ThresholdSwitchSensorButton"_s); },
        .ready = [&] { return planShown() && sheetSettled(false); },
    });
    // A tap on the handle pulls the sheet with the sensor tiles up.
    walk.step(WalkStep{
        .name = u"twilight-sensor-floor-plan-expanded"_s,
        .shows = u"SensorSelectionTile_0"_s,
        .action = [&] { program.click(u"SensorSelectionSheetHandle"_s); },
        .ready = [&] { return sheetSettled(true); },
    });
    program.click(u"AppBarBackButton"_s);
    program.waitFor(u"the twilight switch again"_s, [&] {
        return program.visible(u"SensorSelectionFloorPlanRoutePage"_s) == nullptr
               && program.visible(u"ThresholdSwitchSensorButton"_s) != nullptr;
    });
    program.click(u"AppBarBackButton"_s);
    program.waitFor(u"the twilight switch list again"_s,
                    [&] { return program.visible(u"ThresholdSwitchTile_0"_s) != nullptr; });
}

} // namespace orbilume::walk
