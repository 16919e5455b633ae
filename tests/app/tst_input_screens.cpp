// The input screens on their real widgets with the real holders, against
// the stand-in gateway: the pushbuttons tab with live presses, the
// press-to-assign dialog, the input details page and its configuration.

#include "logged_in_session.h"

#include "app/routes/input_routes.h"
#include "app/routes/route_context.h"
#include "app/session_context.h"
#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/event_management/event_management_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/input_management/input_assignment_cubit.h"
#include "application/input_management/input_management_cubit.h"
#include "application/input_management/input_overview_variables.h"
#include "application/input_management/toggle_scene_observer_cubit.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/selection/selected_groups_cubit.h"
#include "application/selection/selected_inputs_cubit.h"
#include "application/selection/selected_output_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "domain/groups/group_repository.h"
#include "l10n/app_localizations.h"
#include "presentation/inputs/assign_switch_dialog.h"
#include "presentation/inputs/input_details_page.h"
#include "presentation/inputs/overview_switches_tab.h"
#include "presentation/inputs/switch_tile.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/selection/group_selection_side_sheet.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/shell/app_routes.h"
#include "presentation/shell/app_state_holders.h"
#include "presentation/shell/stack_router.h"

#include <QTest>

using namespace orbilume;
using namespace orbilume::presentation;
using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// Both switches that site() builds name this url in their technologyInfo. The two inputs therefore
// count as one physical device, and the tests compare `opened` with the same string.
const QString kCoupler = u"rest/mods/dali/interfaces/1/devices/kt7"_s;

/// The lighting site with a pushbutton coupler of two inputs (41, 42).
Json site()
{
    Json site = test::lightingSite();
    Json &list = site["rest/devices/controls/switches"];
    list["devices"] = Json::array();
    // Instance 0 becomes switch 41 and instance 1 becomes switch 42. The instance number also goes
    // into the name after the semicolon, and the details page later shows the inputs as "Input 1"
    // and "Input 2".
    for (int instance = 0; instance < 2; ++instance) {
        // Made as QStrings: g++ 12 at -O2 warns falsely about joined std::strings.
        const std::string id = QString::number(41 + instance).toStdString();
        const std::string path =
            (u"rest/devices/controls/switches/"_s + QString::number(41 + instance)).toStdString();
        const std::string name =
            (u"QUENTA LMS OrbiLume DALI KT7;Instance "_s + QString::number(instance)).toStdString();
        list["devices"].push_back(
            {{"id", id}, {"type", "pushbutton"}, {"name", name}, {"url", path}});
        // Besides its entry in the list each switch has a resource of its own under its path, with
        // the button state and the coupler's url. Both start as "Released", so a tile is unmarked
        // until a test presses a button.
        site[path] = {{"id", id},
                      {"type", "pushbutton"},
                      {"name", name},
                      {"url", path},
                      {"buttonState", "Released"},
                      {"technologyInfo",
                       {{"type", "dali"},
                        {"location", "External"},
                        {"url", kCoupler.toStdString()},
                        {"interfaceId", "1"}}},
                      {"deviceInformation",
                       {{"gtin", "0x03a525f09035"},
                        {"manufacturerName", "QUENTA"},
                        {"serialNumber", "KT7-1"},
                        {"productName", "LMS OrbiLume DALI KT7"}}}};
    }
    list["deviceCount"] = 2;
    // The device array was replaced above, so the resource of switch 31 from the lighting site
    // goes too. Otherwise the gateway would answer for a switch that its list does not name.
    site.erase("rest/devices/controls/switches/31");
    return site;
}

struct Screens
{
    Screens()
    {
        session.preload();
        context = std::make_shared<app::SessionContext>(session.registry, holders,
                                                        app::SessionContext::Actions{});
        // This is the desktop size. The dialog title test resizes the window again, before it
        // shows anything in it.
        window.resize(1280, 900);
        host = new QvOverlayHost(&window);
        window.show();
    }
    // The order matters: the screen goes first, because it was handed the event holder and the
    // context's holders and must not outlive their closing. Then the event holder closes and the
    // context is dropped. The session clock moves on two seconds and events are flushed last, so
    // that delayed work left by these steps runs while the session still exists.
    ~Screens()
    {
        // The widget is also a child of `window`. Deleting it here takes it out of the window's
        // children, so the window does not delete it a second time.
        content.reset();
        test::runTask(events->close());
        context.reset();
        session.clock.advance(std::chrono::seconds(2));
        test::flushEvents();
    }

    /// Waits for the stand-in; pauses of the holders pass meanwhile.
    bool settle(const std::function<bool()> &done)
    {
        // Up to 100 rounds, each waiting at most 100 ms for the condition and then moving the
        // session clock by 500 ms. A condition that never comes true thus costs about 10 s of
        // waiting and 50 s of session time before the test fails.
        for (int round = 0; round < 100; ++round) {
            if (test::runUntil(done, std::chrono::milliseconds(100))) {
                return true;
            }
            session.clock.advance(std::chrono::milliseconds(500));
        }
        // Asked once more because the last round ends by moving the clock, which may be what makes
        // the condition true.
        return done();
    }

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        // Searches the whole tree below the window and gives null when nothing fits both name and
        // type. Hidden widgets are found as well, so a test that cares about what the user sees
        // must also ask isVisible().
        return window.findChild<T *>(name);
    }

    void showSwitchesTab()
    {
        // Kept in a member so that tests can reload or watch the very holder the tab was given.
        physical = context->holder<application::GetPhysicalDevicesCubit>();
        content = std::make_unique<OverviewSwitchesTab>(
            SwitchesTabSources{
                .events = events,
                .selectedInputs = session.get<application::SelectedInputsCubit>(),
                .selectedGroups = session.get<application::SelectedGroupsCubit>(),
                .physicalDevices = physical,
                .logicalDevices = context->holder<application::GetLogicalDevicesCubit>(),
                .openDetails =
                    [this](domain::AnyPhysicalDevice device,
                           std::optional<domain::BasicSwitch> preselected) {
                        // Stands in for the navigation to the details page: the test reads here
                        // which device was asked for. An empty `openedInput` means that no input
                        // was preselected, as with a click on a tile; the assign dialog passes the
                        // pressed one.
                        opened = device.id();
                        openedInput = preselected ? preselected->id() : QString();
                    },
            },
            *texts);
        // setParent() hides a widget, so show() has to come after it.
        content->setParent(&window);
        content->resize(1280, 800);
        content->show();
        // The devices are read once the tab is up, so the tab goes through the loading as it does
        // in use. Tiles are there only after this read, hence the settle() calls that follow in
        // the tests.
        test::runTask(physical->getDevices());
    }

    /// The inputs tab's router with the input routes (and `extra` built
    /// beside them), showing the inputs page in its list view.
    std::unique_ptr<StackRouter>
    showInputsPage(const std::function<void(RouteBuilders &)> &extra = {})
    {
        auto builders = std::make_shared<RouteBuilders>();
        // The routes get the context through a weak pointer and so do not keep it alive after the
        // fixture lets go of it.
        app::addInputRoutes(
            *builders,
            app::RouteContext{.registry = &session.registry,
                              .view = nullptr,
                              .session =
                                  std::make_shared<std::weak_ptr<app::SessionContext>>(context)});
        // The default argument is an empty function, which tests as false; calling it would throw.
        if (extra) {
            extra(*builders);
        }
        // The caller owns the router although it is also a child of the window. It must be deleted
        // before the fixture is, or the window would delete it while the unique_ptr still holds
        // it. A local declared after `screens` meets this even when a failed check returns early.
        auto router = std::make_unique<StackRouter>(u"InputsTabRouter"_s, builders);
        router->setParent(&window);
        router->resize(1280, 800);
        router->show();
        // The list view, whatever plan the site has.
        test::runTask(context->structureFilter()->isFloorPlanVisible(false));
        router->push(InputOverviewRoute());
        return router;
    }

    InputConfigurationSources configuration()
    {
        // The factories below capture this plain pointer and are called later, when the panel
        // needs a holder. That works because `session` is declared before `content` and so
        // outlives the page.
        test::Session *shared = &session;
        return InputConfigurationSources{
            .assignment = context->inputAssignment(),
            .groups = session.get<application::GetGroupsCubit>(),
            .scenes = session.get<application::GetScenesCubit>(),
            .makeOutputSelection =
                [this, shared] {
                    // The selection is remembered on its way to the panel, so a test can compare
                    // what a clicked tile picked with what was assigned in the end.
                    outputs = shared->get<application::SelectedOutputCubit>();
                    return outputs;
                },
            .makeToggleObserver =
                [shared] { return shared->get<application::ToggleSceneObserverCubit>(); },
        };
    }

    void showDetails(domain::AnyPhysicalDevice device)
    {
        // The window is given as parent at construction, so no setParent() is needed here, unlike
        // in showSwitchesTab(). A page already held in `content` is deleted by the assignment.
        content = std::make_unique<InputDetailsPage>(
            InputDetailsSources{
                .device = std::move(device),
                .events = events,
                .management = context->inputManagement(),
                .physicalDevices = context->holder<application::GetPhysicalDevicesCubit>(),
                .configuration = configuration(),
                .page = context->sources(),
                .errorDialogs = &context->errorDialogs(),
            },
            *texts, &window);
        content->resize(1280, 800);
        content->show();
    }

    domain::AnyPhysicalDevice coupler()
    {
        // Looks the coupler up by one of its inputs. The result is dereferenced directly, so the
        // site must contain switch 41 with the coupler's url, as site() provides.
        const auto found = test::runTask(context->holder<application::GetPhysicalDevicesCubit>()
                                             ->getPhysicalDeviceByLogicalDeviceId(u"41"_s));
        return *found;
    }

    bool marked(int tile) const
    {
        // A missing tile counts as not marked. A test that waits for `!marked(0)` and could lose
        // the tile must therefore check separately that the tile is there.
        auto *switchTile = find<SwitchTile>(u"SwitchTile_%1"_s.arg(tile));
        return switchTile && switchTile->isActive();
    }

    // The order of the members is part of the setup: `holders`, `texts` and `events` are
    // initialised from `session`, so it has to come first. Members go in reverse order, which also
    // takes `content` down before `window` and both before the session.
    test::Session session{site()};
    presentation::AppStateHolders holders{session.registry};
    // Still null while the members are initialised; the constructor body sets it after the
    // preload. Initialisers of other members must not use it.
    std::shared_ptr<app::SessionContext> context;
    std::shared_ptr<const l10n::AppLocalizations> texts = session.get<l10n::AppLocalizations>();
    std::shared_ptr<application::EventManagementCubit> events =
        session.get<application::EventManagementCubit>();
    std::shared_ptr<application::GetPhysicalDevicesCubit> physical;
    /// The output selection the configuration panel made last.
    std::shared_ptr<application::SelectedOutputCubit> outputs;
    QWidget window;
    QvOverlayHost *host = nullptr;
    std::unique_ptr<QWidget> content;
    QString opened;
    QString openedInput;
};

} // namespace

// Lets the test data tables carry the enum in a QVariant, which addColumn and QFETCH rely on. The
// macro specialises a Qt template, so it stands outside the anonymous namespace and names the type
// in full.
Q_DECLARE_METATYPE(orbilume::domain::SwitchFunction)

class TestInputScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pushbuttonsTabMarksLivePresses()
    {
        Screens screens;
        screens.showSwitchesTab();
        // Two switches but a single tile: both inputs belong to one coupler, so tile 0 appears and
        // tile 1 must not.
        QVERIFY(screens.settle([&] { return screens.find(u"SwitchTile_0"_s) != nullptr; }));
        QVERIFY(!screens.find(u"SwitchTile_1"_s));
        // The tile shows the shortened product name: the gateway's "LMS OrbiLume DALI KT7" appears
        // without its leading "LMS".
        QCOMPARE(screens.find<QvLabel>(u"SwitchTileDescription"_s)->text(), u"OrbiLume DALI KT7"_s);
        QVERIFY(screens.settle(
            [&] { return screens.session.standIn->eventSubscriptions().size() > 0; }));

        // Input 42 is the coupler's second input, yet the mark is expected on tile 0, because a
        // tile stands for the whole coupler.
        screens.session.standIn->pressPushbutton(u"42"_s, u"Pressed"_s);
        QVERIFY(screens.settle([&] { return screens.marked(0); }));
        screens.session.standIn->pressPushbutton(u"42"_s, u"Released"_s);
        QVERIFY(screens.settle([&] { return !screens.marked(0); }));

        screens.find(u"SwitchTile_0"_s)->setFocus();
        QTest::mouseClick(screens.find(u"SwitchTile_0"_s), Qt::LeftButton);
        // A click on the tile opens the coupler as a device. It says nothing about a particular
        // input, so the preselection stays empty.
        QCOMPARE(screens.opened, kCoupler);
        QVERIFY(screens.openedInput.isEmpty());
    }

    void aReleaseHeardAfterAReadWhileHeldStands()
    {
        Screens screens;
        screens.showSwitchesTab();
        QVERIFY(screens.settle(
            [&] { return screens.session.standIn->eventSubscriptions().size() > 0; }));
        screens.session.standIn->pressPushbutton(u"42"_s, u"Pressed"_s);
        QVERIFY(screens.settle([&] { return screens.marked(0); }));
        // Read while held: the gateway says pressed.
        test::runTask(screens.context->holder<application::GetLogicalDevicesCubit>()->getDevices());
        QVERIFY(screens.settle([&] { return screens.marked(0); }));
        // The read has just delivered "Pressed" as the state of the switch. The release comes
        // after it and must win over that stored answer.
        screens.session.standIn->pressPushbutton(u"42"_s, u"Released"_s);
        QVERIFY(screens.settle([&] { return !screens.marked(0); }));
        // Rebuilt by another state, the tab keeps what it heard last.
        test::runTask(screens.physical->getDevices());
        test::flushEvents();
        // Checked on its own because marked() is also false when the tile is missing.
        QVERIFY(screens.find(u"SwitchTile_0"_s) != nullptr);
        QVERIFY(!screens.marked(0));
    }

    void aReleaseWhileAwayIsReadOnReturn()
    {
        Screens screens;
        screens.showSwitchesTab();
        const auto subscribed = [&] {
            return !screens.session.standIn->eventSubscriptions().empty();
        };
        QVERIFY(screens.settle(subscribed));
        screens.session.standIn->pressPushbutton(u"42"_s, u"Pressed"_s);
        QVERIFY(screens.settle([&] { return screens.marked(0); }));
        // Another page covers the tab: the release goes unheard.
        screens.content->hide();
        // Hiding the tab ends its subscription, but not at once. Without this wait the release
        // below could still arrive as an event, and the test would prove nothing about the return.
        QVERIFY(screens.settle([&] { return !subscribed(); }));
        screens.session.standIn->pressPushbutton(u"42"_s, u"Released"_s);
        screens.content->show();
        QVERIFY(screens.settle(subscribed));
        // The release is not sent again, so the mark can go away only if the tab reads the button
        // states afresh when it is shown.
        QVERIFY(screens.settle([&] { return !screens.marked(0); }));
    }

    void theAssignDialogClosesWithTheOnePressedButton()
    {
        Screens screens;
        screens.showSwitchesTab();
        QVERIFY(screens.settle(
            [&] { return screens.session.standIn->eventSubscriptions().size() > 0; }));
        // Opens the press-to-assign dialog. From here on a press does more than mark the tile: it
        // chooses an input.
        QTest::mouseClick(screens.find(u"SectionWidgetButton"_s), Qt::LeftButton);
        QVERIFY(screens.settle(
            [&] { return screens.find(u"AssignSwitchDialogPicture"_s) != nullptr; }));
        // The coupler is looked up aside: the shared device lists, which the
        // menu bar's fault badge reads, never leave their loaded state.
        bool listsLeft = false;
        // The flag latches: once a state other than loaded has passed, it stays true. Comparing
        // the state only at the end would miss a short reload in between.
        auto watching = screens.physical->stream().listen([&](const auto &state) {
            listsLeft =
                listsLeft || state.kind != application::GetPhysicalDevicesState::Kind::loaded;
        });
        screens.session.standIn->pressPushbutton(u"42"_s, u"Pressed"_s);
        // `openedInput` is filled by the openDetails callback, so this waits until the dialog has
        // found the coupler and handed over. The result is the pair of coupler and input: the
        // coupler's url with "42" preselected.
        QVERIFY(screens.settle([&] { return !screens.openedInput.isEmpty(); }));
        QCOMPARE(screens.openedInput, u"42"_s);
        QCOMPARE(screens.opened, kCoupler);
        QVERIFY(!listsLeft);
        screens.session.standIn->pressPushbutton(u"42"_s, u"Released"_s);
    }

    // The title under the picture has the size of every dialog's own title:
    // large on a desktop, smaller on a phone.
    void theAssignDialogTitleIsSetAsADialogTitle_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qreal>("size");
        // The expected sizes come from the theme and not as numbers, so a change of the theme does
        // not break the test.
        QTest::newRow("desktop") << QSize(1280, 900) << qvTheme().texts.dialogTitleLarge.size;
        QTest::newRow("phone") << QSize(640, 480) << qvTheme().texts.dialogTitle.size;
    }
    void theAssignDialogTitleIsSetAsADialogTitle()
    {
        QFETCH(QSize, window);
        QFETCH(qreal, size);
        Screens screens;
        // The size is set before the tab and the dialog are built, so both are laid out for this
        // window from the start.
        screens.window.resize(window);
        screens.showSwitchesTab();
        QVERIFY(screens.settle(
            [&] { return screens.session.standIn->eventSubscriptions().size() > 0; }));
        QTest::mouseClick(screens.find(u"SectionWidgetButton"_s), Qt::LeftButton);
        QVERIFY(screens.settle([&] {
            auto *title = screens.find<QvLabel>(u"AssignSwitchDialogTitle"_s);
            return title && title->isVisible();
        }));
        // Compares the size in the label's style, not the height of what is drawn.
        QCOMPARE(screens.find<QvLabel>(u"AssignSwitchDialogTitle"_s)->style().size, size);
        // One pressed button completes the dialog. The test ends it this way so that the fixture
        // is not taken down with the dialog still waiting.
        screens.session.standIn->pressPushbutton(u"42"_s, u"Pressed"_s);
        QVERIFY(screens.settle([&] { return !screens.openedInput.isEmpty(); }));
        screens.session.standIn->pressPushbutton(u"42"_s, u"Released"_s);
    }

    void twoHeldButtonsShowTheErrorUntilOneIsLetGo()
    {
        Screens screens;
        screens.showSwitchesTab();
        QVERIFY(screens.settle(
            [&] { return screens.session.standIn->eventSubscriptions().size() > 0; }));
        // Both held when the dialog opens: it reads them from the gateway.
        screens.session.standIn->pressPushbutton(u"41"_s, u"Pressed"_s);
        screens.session.standIn->pressPushbutton(u"42"_s, u"Pressed"_s);
        QVERIFY(screens.settle([&] { return screens.marked(0); }));
        QTest::mouseClick(screens.find(u"SectionWidgetButton"_s), Qt::LeftButton);
        // The dialog uses the same title label for its normal text and for the error, so the test
        // has to compare the text; the label being there says nothing.
        const auto errorShown = [&] {
            auto *title = screens.find<QvLabel>(u"AssignSwitchDialogTitle"_s);
            return title
                   && title->text()
                          == screens.texts->input_overview_page_assign_dialog_error_title();
        };
        QVERIFY(screens.settle(errorShown));
        // With 41 and 42 both held there is no single answer, so the dialog must not have chosen
        // either.
        QVERIFY(screens.openedInput.isEmpty());

        // Letting go of 42 leaves 41 as the one held button. That is enough for a choice: the
        // dialog goes on with 41 without a new press.
        screens.session.standIn->pressPushbutton(u"42"_s, u"Released"_s);
        QVERIFY(screens.settle([&] { return !screens.openedInput.isEmpty(); }));
        QCOMPARE(screens.openedInput, u"41"_s);
        screens.session.standIn->pressPushbutton(u"41"_s, u"Released"_s);
    }

    void detailsListTheInputsAndConfigureThem()
    {
        Screens screens;
        screens.showDetails(screens.coupler());
        // The entries count from zero, so entry 1 is the second input. Once it is there the list
        // of both can be compared.
        QVERIFY(screens.settle([&] { return screens.find(u"inputDeviceEntry_1"_s) != nullptr; }));
        const QList<QvLabel *> names =
            screens.content->findChildren<QvLabel *>(u"DeviceInstanceText"_s);
        QStringList texts;
        for (QvLabel *name : names) {
            texts.append(name->text());
        }
        // Both numbers follow from the instance: instance 0 is input 1 on terminal 4, instance 1
        // is input 2 on terminal 5.
        QCOMPARE(texts, (QStringList{u"Input 1 (Terminal 4)"_s, u"Input 2 (Terminal 5)"_s}));
        // The first input is selected and marked; no cog for a coupler.
        QVERIFY(screens.find(u"NavigationIcon"_s) != nullptr);
        // The button exists in the app bar but is hidden for a coupler. For a sensor the same
        // button must be visible, as the description test at the end checks.
        QVERIFY(!screens.content->findChild<QvAppBarActionButton *>()->isVisible());
        QVERIFY(screens.find(u"SwitchFunctionDropdown"_s) != nullptr);
        // Until a function is set the panel shows the choice of function but no section for
        // outputs.
        QVERIFY(!screens.find(u"AssignedOutputSection"_s));

        auto assignment = screens.context->inputAssignment();
        // The function is set on the holder and not through the dropdown. The panel has to follow
        // the holder's state, whoever changed it.
        test::runTask(assignment->updateSwitchFunction(domain::SwitchFunction::colorTouchDim));
        QVERIFY(
            screens.settle([&] { return screens.find(u"ShortButtonPressDropdown"_s) != nullptr; }));
        // A colour touch dim offers only the one short press.
        auto *shortPress = screens.find<QvBorderedDropdownFrame>(u"ShortButtonPressDropdown"_s);
        // With one possible value the frame is still shown, but it holds no field to choose from.
        QVERIFY(shortPress->field() == nullptr);
        QVERIFY(screens.find(u"NoGroupsMessageBox"_s) != nullptr);

        test::runTask(assignment->updateSwitchFunction(domain::SwitchFunction::scene));
        // The function decides which kind of output is asked for: with a colour touch dim the
        // panel reports missing groups, with a scene function missing scenes. The dropdown for the
        // short press has to leave along with the old function.
        QVERIFY(screens.settle([&] { return screens.find(u"NoScenesMessageBox"_s) != nullptr; }));
        QVERIFY(!screens.find(u"ShortButtonPressDropdown"_s));
    }

    void anIncompleteToggleInputAsksBeforeAnotherIsShown_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shownAfter");
        // The answer is the object name of the dialog button. The cancel button means "understood"
        // and goes on to input 42; the confirm button stays with input 41 to complete it.
        QTest::newRow("understood: the other input") << u"QvDialogCancel"_s << u"42"_s;
        QTest::newRow("adjust: this input, its scene choice opens")
            << u"QvDialogConfirm"_s << u"41"_s;
    }
    void anIncompleteToggleInputAsksBeforeAnotherIsShown()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shownAfter);
        Screens screens;
        screens.showDetails(screens.coupler());
        QVERIFY(screens.settle([&] { return screens.find(u"inputDeviceEntry_1"_s) != nullptr; }));
        auto assignment = screens.context->inputAssignment();
        test::runTask(assignment->updateSwitchFunction(domain::SwitchFunction::toggleScene));
        QVERIFY(screens.settle([&] { return screens.find(u"ToggleSceneFirstSlot"_s) != nullptr; }));
        // A toggle function needs scenes, and none is chosen yet. This is the condition that makes
        // the page ask before it leaves the input.
        QVERIFY(!assignment->state().configurationIsComplete());

        // Input 41 is selected to begin with, so a click on the second entry asks to leave it for
        // 42. The question must come up before the selection changes.
        QTest::mouseClick(screens.find(u"inputDeviceEntry_1"_s), Qt::LeftButton);
        QVERIFY(screens.settle([&] { return screens.find(answer) != nullptr; }));
        QTest::mouseClick(screens.find(answer), Qt::LeftButton);
        QVERIFY(screens.settle([&] {
            // The success check comes first: only then is `selectedDevice` dereferenced.
            return assignment->state().isSuccess()
                   && assignment->state().selectedDevice->id() == shownAfter;
        }));
        if (shownAfter == u"41"_s) {
            QVERIFY(screens.settle(
                [&] { return screens.find(u"SceneSelectionSideSheet"_s) != nullptr; }));
            // No scene has been clicked in this test, yet the configuration must count as complete
            // once the scene choice has opened.
            QVERIFY(assignment->state().configurationIsComplete());
        }
    }

    void outputPickersAssignWhatIsClicked_data()
    {
        // The function column also picks the device: `inactive` stands for the sensor row, where
        // no function is set at all. The opener is the object name of the widget that brings up
        // the side sheet.
        QTest::addColumn<domain::SwitchFunction>("function");
        QTest::addColumn<QString>("opener");
        // A sensor's outputs are groups; any group may take them.
        QTest::newRow("groups of a sensor")
            << domain::SwitchFunction::inactive << u"AddOutputButton"_s;
        QTest::newRow("scenes of a scene pushbutton")
            << domain::SwitchFunction::scene << u"AddOutputButton"_s;
        QTest::newRow("first scene of a toggle pushbutton")
            << domain::SwitchFunction::toggleScene << u"ToggleSceneFirstSlot"_s;
    }
    void outputPickersAssignWhatIsClicked()
    {
        QFETCH(domain::SwitchFunction, function);
        QFETCH(QString, opener);
        const bool sensor = function == domain::SwitchFunction::inactive;
        Screens screens;
        auto assignment = screens.context->inputAssignment();
        if (sensor) {
            // Logical device 21 is the sensor of the lighting site. It needs no function, as its
            // outputs are groups from the start.
            screens.showDetails(
                *test::runTask(screens.context->holder<application::GetPhysicalDevicesCubit>()
                                   ->getPhysicalDeviceByLogicalDeviceId(u"21"_s)));
        } else {
            screens.showDetails(screens.coupler());
            QVERIFY(
                screens.settle([&] { return screens.find(u"inputDeviceEntry_1"_s) != nullptr; }));
            test::runTask(assignment->updateSwitchFunction(function));
        }
        // The opener has to be visible as well as present, since a mouse click on a hidden widget
        // would not act as the user's click does.
        QVERIFY(screens.settle([&] {
            QWidget *open = screens.find(opener);
            return open != nullptr && open->isVisible();
        }));

        QTest::mouseClick(screens.find(opener), Qt::LeftButton);
        QVERIFY(screens.settle([&] {
            auto *tile = screens.find(u"SelectedOutputTile_0"_s);
            return tile && tile->isVisible();
        }));
        QTest::mouseClick(screens.find(u"SelectedOutputTile_0"_s), Qt::LeftButton);
        // The tile shows the pick the holder took.
        QVERIFY(screens.settle([&] {
            return screens.find<QvSelectOutputTile>(u"SelectedOutputTile_0"_s)->isSelected();
        }));
        QCOMPARE(screens.outputs->selection().size(), 1);
        // The id is taken from the selection holder, so the test does not depend on which group or
        // scene the site lists first.
        const QString picked = screens.outputs->selection().toVector().front().id();
        QTest::mouseClick(screens.find(u"SideSheetCloseButton"_s), Qt::LeftButton);

        // Collects the assigned ids from wherever the function keeps them: groups for the sensor,
        // scenes for a scene function, the first slot for a toggle. The slot is an optional within
        // an optional; value_or() flattens it, so a slot that is absent and one that is present
        // but empty both give an empty list.
        const auto assigned = [&]() -> QStringList {
            const auto &state = assignment->state();
            QStringList ids;
            if (sensor) {
                for (const domain::Group &group : state.assignedGroups) {
                    ids.append(group.id());
                }
            } else if (function == domain::SwitchFunction::scene) {
                for (const domain::LightScene &scene : state.assignedScenes) {
                    ids.append(scene.id());
                }
            } else if (const auto first =
                           state.outputScenes.value(domain::OutputSceneSetting::firstScene)
                               .value_or(std::nullopt)) {
                ids.append(first->id());
            }
            return ids;
        };
        // The whole list is compared, so the pick must be assigned exactly once and with nothing
        // beside it.
        QVERIFY(screens.settle([&] { return assigned() == QStringList{picked}; }));
    }

    void selectAllClearsAlsoTheGroupsNotListed()
    {
        Screens screens;
        auto groups = screens.session.get<application::GetGroupsCubit>();
        // The groups are loaded before the sheet is built, because the sheet lists its tiles from
        // this holder.
        test::runTask(groups->getAllGroups());
        auto selection = screens.session.get<application::SelectedGroupsCubit>();
        const auto hall = *screens.session.get<domain::GroupRepository>()->getById(u"101"_s);
        const auto office = *screens.session.get<domain::GroupRepository>()->getById(u"102"_s);
        selection->setSelection({hall, office});
        // Only Hall is offered: with it selected, select-all clears Office too.
        screens.content = std::make_unique<GroupSelectionSideSheet>(
            GroupSelectionSideSheetSources{.selection = selection,
                                           .groups = groups,
                                           .filter = nullptr,
                                           .offered = core::OrderedSet<domain::Group>({hall})},
            *screens.texts, &screens.window);
        screens.content->show();
        QVERIFY(screens.settle(
            [&] { return screens.find(u"InputsSelectAllGroupsButton"_s) != nullptr; }));
        QVERIFY(screens.find(u"SelectedOutputTile_0"_s) != nullptr);
        // Office is selected but not offered, so the sheet has a single tile.
        QVERIFY(!screens.find(u"SelectedOutputTile_1"_s));
        QTest::mouseClick(screens.find(u"InputsSelectAllGroupsButton"_s), Qt::LeftButton);
        // Everything offered is selected, so the button clears. It has to empty the whole
        // selection: were only Hall removed, Office would stay selected with no tile to show it.
        QVERIFY(!selection->hasSelection());
        // The sheet is built anew for the new selection.
        test::flushEvents();
        // The button is looked up again because the one clicked before belonged to the sheet's old
        // content.
        QTest::mouseClick(screens.find(u"InputsSelectAllGroupsButton"_s), Qt::LeftButton);
        // With nothing selected the same button now selects, and it takes just what is offered:
        // 101 comes back, 102 does not.
        QVERIFY(screens.settle([&] { return selection->isSelected(u"101"_s); }));
        QVERIFY(!selection->isSelected(u"102"_s));
        test::runTask(groups->close());
    }

    // Back on the inputs page after a group was created from elsewhere, the
    // page opens its first tab; otherwise it keeps the tab the user chose.
    void theInputsPageReturnsToItsFirstTabWhenAsked_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("asked: the groups tab") << true;
        QTest::newRow("not asked: the chosen tab") << false;
    }
    void theInputsPageReturnsToItsFirstTabWhenAsked()
    {
        QFETCH(bool, reset);
        Screens screens;
        // An empty page that serves only to cover the inputs page, so the test can leave it and
        // come back without building another real screen.
        auto router = screens.showInputsPage([](RouteBuilders &builders) {
            builders.add(u"CoveringRoute"_s, [](const PageRouteInfo &) { return new QWidget; });
        });
        // Looks the widgets up by class. inherits() compares with the names in the meta-object, so
        // the namespace has to be written out; a misspelt name gives false and not an error.
        // isVisible() is also false when a parent is hidden, which tells the tab in front from the
        // ones behind.
        const auto shown = [&](const char *className) {
            for (QWidget *tab : screens.window.findChildren<QWidget *>()) {
                if (tab->inherits(className) && tab->isVisible()) {
                    return true;
                }
            }
            return false;
        };
        QVERIFY(screens.settle([&] {
            QWidget *tab = screens.find(u"InputOverviewPageSwitchesTab"_s);
            return tab != nullptr && tab->isVisible();
        }));
        QVERIFY(shown("orbilume::presentation::OverviewGroupsTab"));
        // Leaves the groups tab, which is in front at first. Otherwise both rows would end on the
        // same tab and the flag would make no difference.
        QTest::mouseClick(screens.find(u"InputOverviewPageSwitchesTab"_s), Qt::LeftButton);
        QVERIFY(
            screens.settle([&] { return shown("orbilume::presentation::OverviewSwitchesTab"); }));

        router->push(PageRouteInfo(u"CoveringRoute"_s));
        QVERIFY(
            screens.settle([&] { return !shown("orbilume::presentation::InputOverviewPage"); }));
        auto variables = screens.session.registry.get<application::InputOverviewVariables>();
        // Set while the page is covered, since the page looks at the flag when it comes back to
        // the front.
        variables->resetToFirstTab = reset;
        QVERIFY(router->pop());
        QVERIFY(screens.settle([&] { return shown("orbilume::presentation::InputOverviewPage"); }));
        test::flushEvents();
        QCOMPARE(shown("orbilume::presentation::OverviewGroupsTab"), reset);
        QCOMPARE(shown("orbilume::presentation::OverviewSwitchesTab"), !reset);
        // The request holds for one return. If the flag stayed set, the next return would also
        // throw away the user's chosen tab.
        QVERIFY(!variables->resetToFirstTab);
        router.reset();
    }

    // Behind the groups tab the pushbuttons and sensors tabs neither
    // subscribe their devices nor read the switches' states (a request per
    // switch); clicked to the front, a tab subscribes its own.
    void inputTabsWaitUntilTheyAreInFront_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("subscribes");
        QTest::newRow("pushbuttons")
            << u"InputOverviewPageSwitchesTab"_s << u"rest/devices/controls/switches/"_s;
        QTest::newRow("sensors") << u"InputOverviewPageSensorsTab"_s
                                 << u"rest/devices/controls/sensors/"_s;
    }
    void inputTabsWaitUntilTheyAreInFront()
    {
        QFETCH(QString, tab);
        QFETCH(QString, subscribes);
        Screens screens;
        // Drops what the session requested while it was set up, so that the count below starts
        // with the inputs page.
        screens.session.standIn->clearRequestLog();
        auto router = screens.showInputsPage();
        // The devices must be loaded before silence means anything: a tab that knows no devices
        // yet would have nothing to subscribe.
        const auto loaded = [&] {
            QWidget *shown = screens.find(tab);
            return shown != nullptr && shown->isVisible()
                   && screens.context->holder<application::GetPhysicalDevicesCubit>()->state().kind
                          == application::GetPhysicalDevicesState::Kind::loaded;
        };
        QVERIFY(screens.settle(loaded));
        const auto subscribed = [&](const QString &prefix) {
            for (const auto &subscription : screens.session.standIn->eventSubscriptions()) {
                if (subscription.path.startsWith(prefix)) {
                    return true;
                }
            }
            return false;
        };
        // The trailing 4 makes this match the single switches 41 and 42 but not the list itself,
        // which may well be read. Each matching request adds one, as the comparison converts to 0
        // or 1.
        const auto switchReads = [&] {
            int reads = 0;
            for (const auto &request : screens.session.standIn->requestLog()) {
                reads += request.method == "GET"
                         && request.target.startsWith("/rest/devices/controls/switches/4");
            }
            return reads;
        };
        // Proves that something does not happen, so it has to wait out the holders' delays. Five
        // rounds give 2.5 s of session time, and a subscription to any path under "rest/" in that
        // time fails the test.
        for (int round = 0; round < 5; ++round) {
            QVERIFY(!test::runUntil([&] { return subscribed(u"rest/"_s); },
                                    std::chrono::milliseconds(100)));
            screens.session.clock.advance(std::chrono::milliseconds(500));
        }
        QCOMPARE(switchReads(), 0);

        QTest::mouseClick(screens.find(tab), Qt::LeftButton);
        // The tab in front must subscribe under its own prefix, which differs between the two
        // rows.
        QVERIFY(screens.settle([&] { return subscribed(subscribes); }));
        router.reset();
    }

    // Back from a coupler's details the pushbuttons tab hears live presses
    // again, without the installer switching tabs.
    void thePushbuttonsTabHearsPressesAgainAfterTheDetails()
    {
        Screens screens;
        auto router = screens.showInputsPage();
        QVERIFY(screens.settle([&] {
            QWidget *tab = screens.find(u"InputOverviewPageSwitchesTab"_s);
            return tab != nullptr && tab->isVisible();
        }));
        QTest::mouseClick(screens.find(u"InputOverviewPageSwitchesTab"_s), Qt::LeftButton);
        const auto subscribed = [&] {
            return !screens.session.standIn->eventSubscriptions().empty();
        };
        // Tile and subscription are both awaited, so the tab is known to be listening before the
        // details cover it.
        QVERIFY(screens.settle([&] {
            auto *tile = screens.find(u"SwitchTile_0"_s);
            return tile && tile->isVisible() && subscribed();
        }));

        QTest::mouseClick(screens.find(u"SwitchTile_0"_s), Qt::LeftButton);
        const auto detailsShown = [&] {
            auto *details = screens.window.findChild<InputDetailsPage *>();
            return details && details->isVisible();
        };
        QVERIFY(screens.settle(detailsShown));
        QVERIFY(screens.settle([&] { return screens.find(u"inputDeviceEntry_1"_s) != nullptr; }));
        // The tab's read of the buttons is answered after the details'
        // leaving delay (a site of many switches).
        screens.session.standIn->setResponseDelay(std::chrono::milliseconds(300));
        // The back button is searched for within the details page, so that a button of the same
        // name on another page in the window is not clicked by mistake.
        QTest::mouseClick(screens.window.findChild<InputDetailsPage *>()->findChild<QWidget *>(
                              u"AppBarBackButton"_s),
                          Qt::LeftButton);
        QVERIFY(!detailsShown());
        // The popped page goes as it would in the program's event loop, and
        // its leaving delay passes before the tab's read of the buttons is
        // answered (a site of many switches).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screens.window.findChild<InputDetailsPage *>());
        screens.session.clock.advance(std::chrono::seconds(2));
        // The details page has been deleted by now, so a subscription seen here has to come from
        // the tab and has to survive the page's delayed leaving.
        QVERIFY(screens.settle(subscribed));
        screens.session.standIn->setResponseDelay(std::chrono::milliseconds(0));

        // A subscription alone does not show that events reach the tile, so a press and a release
        // go through once more.
        screens.session.standIn->pressPushbutton(u"42"_s, u"Pressed"_s);
        QVERIFY(screens.settle([&] { return screens.marked(0); }));
        screens.session.standIn->pressPushbutton(u"42"_s, u"Released"_s);
        QVERIFY(screens.settle([&] { return !screens.marked(0); }));
        router.reset();
    }

    void aSensorDescriptionIsLimitedTo25Characters()
    {
        Screens screens;
        const auto sensor =
            *test::runTask(screens.context->holder<application::GetPhysicalDevicesCubit>()
                               ->getPhysicalDeviceByLogicalDeviceId(u"21"_s));
        screens.showDetails(sensor);
        QVERIFY(screens.settle([&] { return screens.find(u"inputDeviceEntry_0"_s) != nullptr; }));
        // The counterpart to the coupler, whose action button is hidden. The action opens the way
        // to the description.
        QVERIFY(screens.content->findChild<QvAppBarActionButton *>()->isVisible());
        screens.content->findChild<QvAppBarActionButton *>()->button()->click();
        QVERIFY(screens.settle(
            [&] { return screens.find(u"ChangeUserDescriptionButton"_s) != nullptr; }));
        QTest::mouseClick(screens.find(u"ChangeUserDescriptionButton"_s), Qt::LeftButton);
        QVERIFY(screens.settle([&] { return screens.find(u"SaveButton"_s) != nullptr; }));
        auto *save = screens.find<QvButton>(u"SaveButton"_s);
        // Nothing has been typed yet, so there is nothing to save and the button has no action.
        QVERIFY(!save->hasAction());
        auto *field = screens.find<QvTextInputField>(u"QvDialogTextField"_s);
        // The old description is selected so that typing replaces it. The text is then exactly as
        // long as the number of keys sent.
        field->lineEdit()->selectAll();
        // The field accepts the 26th character, but saving is blocked. One backspace leaves 25,
        // which is the longest text that can be saved.
        QTest::keyClicks(field->lineEdit(), QString(26, u'a'));
        QVERIFY(!save->hasAction());
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QVERIFY(save->hasAction());
        screens.session.standIn->clearRequestLog();
        save->click();
        // The button being gone means that the dialog has closed, which comes after the save. The
        // state checked next must then be the finished update of a device.
        QVERIFY(screens.settle([&] { return screens.find(u"SaveButton"_s) == nullptr; }));
        QVERIFY(screens.context->inputManagement()
                    ->state()
                    .is<application::UpdateFinished<domain::AnyPhysicalDevice>>());
    }
};

QTEST_MAIN(TestInputScreens)
#include "tst_input_screens.moc"
