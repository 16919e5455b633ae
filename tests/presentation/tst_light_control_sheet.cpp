/*
 * Drives the light-control sheet on real widgets and checks which group writes reach the
 * repository. Input goes from a slider or switch through the parameters bloc to a recording
 * repository, while the groups cubit supplies group state. The clock is virtual, so delays pass
 * only when a test advances it, and the event loop must be flushed afterwards for the results to
 * arrive. A check that nothing was written therefore means something only after time has been
 * advanced.
 */
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_parameters_bloc.h"
#include "application/utils/update_state.h"
#include "core/event_bus.h"
#include "l10n/app_localizations.h"
#include "presentation/dashboard/light_control_bottom_sheet.h"
#include "presentation/kit/qv_light_parameter_slider.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/support/slider_input.h"
#include "support/domain/fake_building_repository.h"
#include "support/domain/fake_group_repository.h"
#include "support/domain/fake_light_scene_repository.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QSlider>
#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Records every light-parameter write.
class RecordingGroupRepository final : public test::FakeGroupRepository
{
public:
    // Records the batch before storing it, so a test can inspect exactly what was sent even if the
    // stored groups change later.
    QCoro::Task<> updateGroupsLightParameters(std::vector<domain::Group> groups) override
    {
        writes.push_back(groups);
        store(groups);
        co_return;
    }
    // One outer entry per call, holding the groups of that call. Its size counts writes, not
    // groups.
    std::vector<std::vector<domain::Group>> writes;
};

// Builds group "g1" with one light. Without isOn the on state stays unset, which stands for
// unknown and differs from off. Brightness is never set, so a brightness found in a write came
// from the sheet.
domain::Group dimmable(std::optional<bool> isOn, bool tunableWhite = false)
{
    domain::LightParameter parameter;
    if (isOn) {
        parameter.newOnState = domain::OnState{*isOn};
    }
    domain::Group::Fields fields{
        .id = u"g1"_s,
        .name = domain::GroupName::withoutValidation(u"Hall"_s),
        .lightIds = {u"l1"_s},
        .supportedFeatures = {domain::DeviceFeature::onoff, domain::DeviceFeature::dimmable},
        .lightParameter = parameter,
    };
    // Replaces the whole feature list, so on/off and dimming must be repeated beside the added
    // wwcw feature. The phone test needs this for its second slider.
    if (tunableWhite) {
        fields.supportedFeatures = {domain::DeviceFeature::onoff, domain::DeviceFeature::dimmable,
                                    domain::DeviceFeature::wwcw};
    }
    return domain::Group(std::move(fields));
}

// The desktop sheet with everything it depends on. Members are built in declaration order and
// destroyed in reverse: the clock, bus and repository must come before the bloc and cubit that
// take them, and the sheet comes last so that it goes first.
struct Sheet
{
    explicit Sheet(domain::Group group)
    {
        // The repository must know the group before the sheet can write to it.
        repository->setGroups({group});
        sheet = std::make_unique<LightControlBottomSheet>(
            group, LightControlSources{.parameters = parameters, .groups = groups, .clock = &clock},
            *texts, false);
        sheet->resize(900, 190);
        sheet->show();
    }

    void release(int value)
    {
        QSlider *track = brightness()->track();
        orbilume::test::pressAndDrag(*track, value);
        orbilume::test::releaseAt(*track, value);
        settle();
    }

    /// The slider's pause, then the bloc's.
    void settle()
    {
        // Two steps are needed because the delays run one after the other. The first advance lets
        // the slider report, and the flush delivers that report; only then is the bloc's delay
        // running for the second advance to end. A single advance could pass before that delay had
        // begun.
        clock.advance(10ms);
        orbilume::test::flushEvents();
        clock.advance(application::GroupParametersBloc::kSettleDelay);
        orbilume::test::flushEvents();
    }

    // Looks the slider up by object name; the sheet keeps ownership of the returned pointer.
    QvLightParameterSlider *brightness() const
    {
        return sheet->findChild<QvLightParameterSlider *>(u"lightControlBrightnessSlider"_s);
    }

    orbilume::test::FakeClock clock;
    core::EventBus bus;
    std::unique_ptr<l10n::AppLocalizations> texts = l10n::lookupAppLocalizations(u"en");
    std::shared_ptr<RecordingGroupRepository> repository =
        std::make_shared<RecordingGroupRepository>();
    std::shared_ptr<application::GroupParametersBloc> parameters =
        std::make_shared<application::GroupParametersBloc>(repository, bus, clock);
    std::shared_ptr<application::GetGroupsCubit> groups =
        std::make_shared<application::GetGroupsCubit>(
            repository, std::make_shared<test::FakeBuildingRepository>(),
            std::make_shared<test::FakeLightSceneRepository>(), bus);
    std::unique_ptr<LightControlBottomSheet> sheet;
};

} // namespace

// The light-control sheet sends one change per slider release and per
// switch change, and nothing while the group's on state is unknown.
class TstLightControlSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Splits the gesture in two: a drag to 150 with the button held must write nothing, and the
    // release must then write once.
    void sliderSendsOnReleaseOnly()
    {
        Sheet sheet(dimmable(true));
        QVERIFY2(!sheet.sheet->findChild<QWidget *>(u"lightControlColorTemperatureSlider"_s),
                 "no tunable white, no colour slider");
        QSlider *track = sheet.brightness()->track();
        orbilume::test::pressAndDrag(*track, 150);
        // A full second with the button still down lets pending delays run out, so the empty list
        // shows that the drag itself sends nothing.
        sheet.clock.advance(1s);
        orbilume::test::flushEvents();
        QVERIFY2(sheet.repository->writes.empty(), "dragging sends nothing");
        orbilume::test::releaseAt(*track, 150);
        sheet.settle();
        QCOMPARE(sheet.repository->writes.size(), std::size_t(1));
        // The group began without a brightness, so 150 can only come from the slider. The on state
        // must be part of the same write.
        const domain::Group &written = sheet.repository->writes.front().front();
        QCOMPARE(written.lightParameter().newBrightness->daliValue(), 150);
        QCOMPARE(written.lightParameter().newOnState, domain::OnState{true});
    }

    // On phones the two sliders stand one above the other, 100 high each.
    void phoneStacksTheSliders()
    {
        // Set up by hand because the Sheet fixture always builds the desktop form. The declaration
        // order still matters: the clock, bus and texts are handed to the objects below and must
        // outlive them.
        orbilume::test::FakeClock clock;
        core::EventBus bus;
        auto texts = l10n::lookupAppLocalizations(u"en");
        auto repository = std::make_shared<RecordingGroupRepository>();
        const domain::Group group = dimmable(true, true);
        repository->setGroups({group});
        auto groups = std::make_shared<application::GetGroupsCubit>(
            repository, std::make_shared<test::FakeBuildingRepository>(),
            std::make_shared<test::FakeLightSceneRepository>(), bus);
        LightControlBottomSheet sheet(
            group,
            LightControlSources{.parameters = std::make_shared<application::GroupParametersBloc>(
                                    repository, bus, clock),
                                .groups = groups,
                                .clock = &clock},
            *texts, true);
        // The height is computed from a 400 by 700 window, so the fixed slider heights are checked
        // at the size the sheet itself asks for.
        sheet.resize(400, LightControlBottomSheet::heightFor(QSize(400, 700)));
        sheet.show();
        orbilume::test::flushEvents();
        auto *brightness = sheet.findChild<QWidget *>(u"lightControlBrightnessSlider"_s);
        auto *colour = sheet.findChild<QWidget *>(u"lightControlColorTemperatureSlider"_s);
        QVERIFY(brightness && colour);
        QCOMPARE(brightness->height(), 100);
        QCOMPARE(colour->height(), 100);
        // Both positions are taken in sheet coordinates. The colour slider must begin at or below
        // the brightness slider's lower edge, its top plus 100; a gap is allowed.
        QVERIFY(colour->mapTo(&sheet, QPoint()).y()
                >= brightness->mapTo(&sheet, QPoint()).y() + 100);
    }

    // A group update that runs when the sheet opens dims and blocks the
    // slider from the start; it used to wait for the next groups state.
    void updateRunningAtOpeningBlocksTheSlider()
    {
        orbilume::test::FakeClock clock;
        core::EventBus bus;
        auto texts = l10n::lookupAppLocalizations(u"en");
        auto repository = std::make_shared<RecordingGroupRepository>();
        repository->setGroups({dimmable(true)});
        auto parameters =
            std::make_shared<application::GroupParametersBloc>(repository, bus, clock);
        auto groups = std::make_shared<application::GetGroupsCubit>(
            repository, std::make_shared<test::FakeBuildingRepository>(),
            std::make_shared<test::FakeLightSceneRepository>(), bus);
        // The cubit loads its groups first, so the update event meets a loaded state.
        orbilume::test::runTask(groups->getAllGroups());
        // Fired and flushed before the sheet exists. The sheet can learn of the update only from
        // the cubit's current state, not from a later change.
        bus.fire(application::UpdateInProgress<domain::Group>::allDataAffected());
        orbilume::test::flushEvents();

        LightControlBottomSheet sheet(
            dimmable(true),
            LightControlSources{.parameters = parameters, .groups = groups, .clock = &clock},
            *texts, false);
        sheet.resize(900, 190);
        sheet.show();
        orbilume::test::flushEvents();
        auto *brightness =
            sheet.findChild<QvLightParameterSlider *>(u"lightControlBrightnessSlider"_s);
        // Checked straight after opening, with no further groups state sent.
        QVERIFY(brightness->findChild<QvShimmer *>()->isLoading());
        // Tries the keyboard, since blocking only the mouse would still let the arrow keys change
        // the value.
        brightness->track()->setFocus();
        QTest::keyClick(brightness->track(), Qt::Key_Up);
        // Advances past the slider's pause and then the bloc's delay, in the same order as
        // settle(), so a change that slipped through would have been written by now.
        clock.advance(1s);
        orbilume::test::flushEvents();
        clock.advance(application::GroupParametersBloc::kSettleDelay);
        orbilume::test::flushEvents();
        QVERIFY(repository->writes.empty());
    }

    // With no on state there is nothing to invert, so a click must not write, and the shimmer
    // keeps running as the sign of a missing value.
    void unknownOnStateIgnoresTheSwitch()
    {
        Sheet sheet(dimmable(std::nullopt));
        auto *toggle = sheet.sheet->findChild<QvToggleSwitch *>(u"BottomSheetOnOffToggleSwitch"_s);
        QVERIFY(!toggle->value());
        toggle->control()->click();
        sheet.clock.advance(200ms);
        orbilume::test::flushEvents();
        QVERIFY(sheet.repository->writes.empty());
        QVERIFY(sheet.sheet->findChild<QvShimmer *>()->isLoading());
    }

    // Starting from off, one click must produce a single write with the on state true.
    void switchSendsTheOnState()
    {
        Sheet sheet(dimmable(false));
        auto *toggle = sheet.sheet->findChild<QvToggleSwitch *>(u"BottomSheetOnOffToggleSwitch"_s);
        toggle->control()->click();
        // One advance is enough here, because a switch change does not go through the slider's
        // pause.
        sheet.clock.advance(application::GroupParametersBloc::kSettleDelay);
        orbilume::test::flushEvents();
        QCOMPARE(sheet.repository->writes.size(), std::size_t(1));
        QCOMPARE(sheet.repository->writes.front().front().lightParameter().newOnState,
                 domain::OnState{true});
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests.
QTEST_MAIN(TstLightControlSheet)
#include "tst_light_control_sheet.moc"
