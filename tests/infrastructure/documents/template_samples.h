/*
 * Supplies tests of the template service with fake repositories and one call that fills them with
 * sample objects that refer to each other. The site creates the fakes when it is constructed and
 * hands the same shared pointers to the service, so a test can inspect what the service did to
 * them. The samples are tied together by literal id strings: the group names a device of the room,
 * the scenes name groups, and the schedule and the threshold switch name scenes. An id that
 * changes has to change wherever it is repeated.
 */
#pragma once

// One installation holding every kind of object a template carries, on the
// repository fakes: a building with a floor, a room and two planned
// positions, two groups, scenes with every kind of light function, a start
// scene of a schedule, a scene group, a schedule and a threshold switch.

#include "infrastructure/templates/template_file_service.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_light_scene_repository.h"
#include "support/domain/fake_schedule_repository.h"
#include "support/domain/fake_threshold_switch_repository.h"
#include "support/domain/fake_update_announcer.h"

#include <memory>

namespace orbilume::test {

/// The group repository of a gateway that gives every new group an id.
class NumberingGroupRepository final : public FakeGroupRepository
{
public:
    // Builds a new group from the name and the colour alone; the id and the light ids passed in
    // are not carried over. The counter is raised before use, so the first call returns
    // "created-group-1" and the second "created-group-2". The group is stored before it is
    // returned, and the caller must go on with the returned id.
    QCoro::Task<domain::Group> create(domain::Group group) override
    {
        domain::Group::Fields fields{.id = QStringLiteral("created-group-%1").arg(++m_created),
                                     .name =
                                         domain::GroupName::withoutValidation(group.name().text()),
                                     .color = group.color()};
        const domain::Group created(fields);
        store({created});
        co_return created;
    }

private:
    // Only ever raised, so an id is not given twice by one repository; another instance starts
    // again at 1.
    int m_created = 0;
};

// The members are shared pointers, so a copy of a site works on the same fakes as the original.
// Tests that must not affect each other need a site each.
struct TemplateSite
{
    std::shared_ptr<FakeBuildingRepository> buildings = std::make_shared<FakeBuildingRepository>();
    std::shared_ptr<NumberingGroupRepository> groups = std::make_shared<NumberingGroupRepository>();
    std::shared_ptr<FakeLightSceneRepository> scenes = std::make_shared<FakeLightSceneRepository>();
    std::shared_ptr<FakeScheduleRepository> schedules = std::make_shared<FakeScheduleRepository>();
    std::shared_ptr<FakeThresholdSwitchRepository> thresholdSwitches =
        std::make_shared<FakeThresholdSwitchRepository>();
    std::shared_ptr<FakeUpdateAnnouncer> announcer = std::make_shared<FakeUpdateAnnouncer>();

    infrastructure::TemplateFileService::Repositories repositories() const
    {
        // Filled by position, so the order has to follow the members of Repositories. The
        // announcer is not among them and has to be passed on separately.
        return {buildings, groups, scenes, schedules, thresholdSwitches};
    }

    /// Fills the repositories with the installation described above.
    void fill()
    {
        using namespace domain;
        // The two positions differ on purpose in shape: one has a real point and a single device
        // id, the other the virtual point and two ids. Device "11" is the one that group-1 lists
        // as its light.
        const Room lobby(
            QStringLiteral("room-1"), Name::withoutValidation(QStringLiteral("Lobby")),
            RoomGeometry({{0, 0}, {4, 0}, {4, 3.5}}, 3, {1, 2}, {4, 3}), 2,
            {DevicePosition(QStringLiteral("position-1"), {1.5, 1}, {QStringLiteral("11")}, 2.5,
                            DeviceTypeInfo::generic(DeviceType::light)),
             DevicePosition(QStringLiteral("position-2"), DevicePosition::kVirtualPoint,
                            {QStringLiteral("21"), QStringLiteral("22")}, 0,
                            DeviceTypeInfo::generic(DeviceType::basicSensor))});
        buildings->store({Building(QStringLiteral("project-1"), QStringLiteral("P-17"),
                                   Name::withoutValidation(QStringLiteral("Office")),
                                   QStringLiteral("Ada"), QStringLiteral("Main site"),
                                   {Floor(QStringLiteral("floor-1"),
                                          Name::withoutValidation(QStringLiteral("Ground floor")),
                                          QStringLiteral("plan.png"), 1, {lobby})})});
        // The first group has a light and a colour. The second leaves lightIds at its default, has
        // -1 as its colour and a name with a letter outside ASCII, so a text encoding that loses
        // it would show.
        groups->setGroups(
            {Group(Group::Fields{.id = QStringLiteral("group-1"),
                                 .name = GroupName::withoutValidation(QStringLiteral("Hall")),
                                 .lightIds = {QStringLiteral("11")},
                                 .color = 0xFF336699}),
             Group(Group::Fields{.id = QStringLiteral("group-2"),
                                 .name = GroupName::withoutValidation(QStringLiteral("Büro")),
                                 .color = -1})});
        // The numbers set here differ from one another, so two fields swapped on the way through a
        // template would show up in a comparison.
        AutomaticBrightness::Args daylight;
        daylight.adjustmentSpeed = AdjustmentSpeed::medium;
        daylight.baseTargetValue = BaseTargetValue(300);
        daylight.brightness = Brightness(254);
        daylight.dynamicValueCorrection = DynamicValueCorrection{true, 3};
        daylight.minDimLevel = Brightness(100);
        daylight.nominalValue = 500;
        daylight.shutOffDelay = 5;
        daylight.shutOffThreshold = 800;
        daylight.currentSensorValue = 420;
        daylight.switchMode = GeneralParametersSwitchMode::switchBoth;
        // The counterpart to the block above: only the nominal value is set, and every other field
        // keeps its default.
        AutomaticBrightness::Args plainDaylight;
        plainDaylight.nominalValue = 200;
        // The parameter names the element type, which lets a braced list mix pointers to different
        // function classes; each converts to LightFunctionPtr.
        const auto functions = [](std::initializer_list<LightFunctionPtr> list) {
            return LightFunctions(list);
        };
        LightScene::Scenarios evening;
        evening.set(QStringLiteral("group-1"),
                    functions({std::make_shared<FixedBrightness>(Brightness(200)),
                               std::make_shared<FixedColorTemperature>(3000, 10, 20)}));
        LightScene::Scenarios everything;
        everything.set(QStringLiteral("group-1"),
                       functions({std::make_shared<OnOffFunction>(true),
                                  std::make_shared<PresenceDetection>(
                                      true, 15, AutomaticMode::full,
                                      BaseLight{OnState{true}, Brightness(120), OnState{false},
                                                FollowUpTime(20)}),
                                  std::make_shared<AutomaticBrightness>(daylight),
                                  std::make_shared<AutomaticColorTemperature>()}));
        // Covers the second group with the sparsely set daylight function and the dummy function,
        // next to the fully set one of group-1.
        everything.set(QStringLiteral("group-2"),
                       functions({std::make_shared<AutomaticBrightness>(plainDaylight),
                                  EmptyGroupLightFunction::getDummyFunction()}));
        // The assignment replaces whatever scenes the fake held. "scene-start" has no scenarios,
        // and it shares only the word "Weekdays" with the schedule below, not an id. The scene
        // group sits in the same list and refers to scene-1 and scene-2 by id.
        scenes->scenes = {
            LightScene(QStringLiteral("sunset"), QStringLiteral("scene-1"),
                       Name::withoutValidation(QStringLiteral("Evening")), evening, true),
            LightScene(QStringLiteral("schedule"), QStringLiteral("scene-start"),
                       Name::withoutValidation(QStringLiteral("Start Weekdays")), {}, false,
                       LightSceneType::schedule),
            LightScene(QStringLiteral("defaultIcon"), QStringLiteral("scene-2"),
                       Name::withoutValidation(QStringLiteral("Everything")), everything),
            SceneGroup(QStringLiteral("sceneGroupIcon"), QStringLiteral("scenegroup-1"), true,
                       Name::withoutValidation(QStringLiteral("Together")),
                       {QStringLiteral("scene-1"), QStringLiteral("scene-2")}),
        };
        // One entry for each form of event: an astro event limited to 17:30 to 22:00 that leads to
        // a single scene, and a fixed time, 7:05 on Saturday, that leads to the scene group. Each
        // output repeats the name of its target beside the id, so renaming "Evening" or "Together"
        // above means changing it here too.
        schedules->store(
            {Schedule(QStringLiteral("Weekdays"), QStringLiteral("schedule-1"), true,
                      {ScheduleEntry{ScheduleEvent::Astro{.type = AstroEventType::sunset,
                                                          .maxTime = Time(22, 0),
                                                          .minTime = Time(17, 30),
                                                          .offset = -15,
                                                          .weekdays = {Weekday::mon, Weekday::fri}},
                                     ScheduleOutput::singleScene(QStringLiteral("scene-1"),
                                                                 QStringLiteral("Evening"))},
                       ScheduleEntry{ScheduleEvent::AbsoluteTime{.time = Time(7, 5),
                                                                 .weekdays = {Weekday::sat}},
                                     ScheduleOutput::sceneGroup(QStringLiteral("scenegroup-1"),
                                                                QStringLiteral("Together"))}})});
        // The id "unknown" belongs to none of the scenes stored above, so whoever resolves the
        // scene ids of this switch meets one without a match beside two that exist.
        thresholdSwitches->store(
            {ThresholdSwitch(Name::withoutValidation(QStringLiteral("Dusk")),
                             QStringLiteral("threshold-1"), 25, 150, {QStringLiteral("scene-2")},
                             {QStringLiteral("scene-1"), QStringLiteral("unknown")}, true)});
    }
};

} // namespace orbilume::test
