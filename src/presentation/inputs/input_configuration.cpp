/*
 * Turns the states of the input assignment into widgets for the selected input and sends the
 * user's choices back to it. Each state is reduced to a snapshot, and the whole content is built
 * anew when that snapshot differs from the last one. The dropdowns and the output pickers change
 * nothing in the panel themselves: they call the assignment, and the panel waits for its next
 * state. One selection holder serves both pickers, so it is filled just before a sheet opens and
 * read after the sheet has closed.
 */
#include "input_configuration.h"

#include "assigned_output_tile.h"
#include "toggle_scene_section.h"

#include "application/input_management/input_assignment_cubit.h"
#include "application/selection/selected_output_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_dropdown_button.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_tap_area.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/selection/group_selection_side_sheet.h"
#include "presentation/kit/selection/scene_selection_side_sheet.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

using application::InputAssignmentState;
using domain::BasicSwitch;
using domain::Group;
using domain::LightScene;
using domain::LongButtonPressAction;
using domain::ShortButtonPressAction;
using domain::SwitchFunction;

namespace {

/// Opens the picker of `Entity` outputs; however it is closed, the selected
/// ones become the new set of outputs.
template<typename Entity>
QCoro::Task<> chooseOutputs(QPointer<QWidget> context,
                            std::shared_ptr<application::SelectedOutputCubit> selection,
                            std::shared_ptr<application::InputAssignmentCubit> assignment,
                            QWidget *content, QWidget *header)
{
    // The sheet's own result is dropped, so dismissing it stores the selection just as confirming
    // it does. The shared pointers are taken by value because the coroutine needs them after its
    // caller has returned.
    auto showing = QvSideSheet::right<bool>(context, content, header);
    co_await showing;
    // The panel may be destroyed while the sheet is open; the pointer is then null and nothing is
    // stored. This has to be asked before the selection is read, because the panel's destructor
    // closes that holder.
    if (context) {
        auto updating = assignment->updateOutputs(selection->selected<Entity>());
        co_await updating;
    }
}

// The same action reads differently by function: for colorTouchDim, on becomes the cold text and
// off the warm one. Any other function gets the dimming texts, so a new function would need its
// own branch here.
QString shortPressText(const l10n::AppLocalizations &texts, SwitchFunction function,
                       ShortButtonPressAction action)
{
    const bool colour = function == SwitchFunction::colorTouchDim;
    switch (action) {
    case ShortButtonPressAction::onOff:
        return colour ? texts.input_switch_assign_function_color_short_press_setting_toggle()
                      : texts.input_switch_assign_function_dim_short_press_setting_toggle();
    case ShortButtonPressAction::on:
        return colour ? texts.input_switch_assign_function_color_short_press_setting_cold()
                      : texts.input_switch_assign_function_dim_short_press_setting_on();
    case ShortButtonPressAction::off:
        return colour ? texts.input_switch_assign_function_color_short_press_setting_warm()
                      : texts.input_switch_assign_function_dim_short_press_setting_off();
    }
    // Reached only by a value outside the listed actions, which then gets an empty text.
    return {};
}

// Pairs with the short press texts: for colorTouchDim, up reads as cold and down as warm.
QString longPressText(const l10n::AppLocalizations &texts, SwitchFunction function,
                      LongButtonPressAction action)
{
    const bool colour = function == SwitchFunction::colorTouchDim;
    switch (action) {
    case LongButtonPressAction::both:
        return colour ? texts.input_switch_assign_function_color_long_press_setting_toggle()
                      : texts.input_switch_assign_function_dim_long_press_setting_toggle();
    case LongButtonPressAction::up:
        return colour ? texts.input_switch_assign_function_color_long_press_setting_cold()
                      : texts.input_switch_assign_function_dim_long_press_setting_up();
    case LongButtonPressAction::down:
        return colour ? texts.input_switch_assign_function_color_long_press_setting_warm()
                      : texts.input_switch_assign_function_dim_long_press_setting_down();
    // No action needs no wording per function, so both share the text that the function dropdown
    // uses for inactive.
    case LongButtonPressAction::none: return texts.input_switch_assign_function_inactive();
    }
    return {};
}

} // namespace

// Members are initialized in the order of their declaration, so m_sources must stay declared
// before m_selection, whose maker is taken from it. That maker has to be set, since calling an
// empty std::function throws. The texts are held by reference and must outlive the panel.
InputConfiguration::InputConfiguration(InputConfigurationSources sources,
                                       const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_selection(m_sources.makeOutputSelection())
    , m_slot(makeSlot())
{
    setObjectName(QStringLiteral("InputDetailsInputConfiguration"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slot);
    m_states = follow(this, m_sources.assignment->stream(), &InputConfiguration::apply);
    // The current state is applied by hand, so the panel has content without waiting for a change.
    // Should the stream deliver the same state again, apply() finds an equal snapshot and returns.
    apply(m_sources.assignment->state());
}

InputConfiguration::~InputConfiguration()
{
    // The holder was made for this panel, so the panel closes it. Closing runs as a detached task
    // because a destructor cannot wait for it.
    if (m_selection) {
        core::detachClose(m_selection, QStringLiteral("Close section holder"));
    }
}

void InputConfiguration::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The sections take the phone layout or not from the window they are
    // shown in.
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Calls render() directly, because the snapshot is unchanged and apply() would return
        // early. The flag limits this to the first display, so hiding and showing the panel again
        // does not rebuild it.
        render();
    }
}

void InputConfiguration::apply(const InputAssignmentState &state)
{
    // Starting from the present snapshot lets a state change only part of it. With groups A and B
    // shown, a loading state keeps both and sets just the flag; the success that follows starts
    // from an empty snapshot, which also clears the flag.
    Shown next = m_shown;
    if (state.kind == InputAssignmentState::Kind::success) {
        next = Shown();
        next.selected = state.selectedDevice;
        const BasicSwitch *pushbutton = next.selected ? next.selected->as<BasicSwitch>() : nullptr;
        // At most one kind of output is filled, so nothing of a former function remains after a
        // switch to another. Groups are the default: they are taken for sensors and for the
        // dimming functions, and also for an inactive pushbutton, where outputSection() leaves
        // them out.
        if (pushbutton && pushbutton->switchFunction() == SwitchFunction::scene) {
            next.scenes = state.assignedScenes;
        } else if (pushbutton && pushbutton->switchFunction() == SwitchFunction::toggleScene) {
            next.outputScenes = state.outputScenes;
        } else if (next.selected) {
            next.groups = state.assignedGroups;
        }
    } else if (state.kind == InputAssignmentState::Kind::loading) {
        next.loading = true;
    }
    // A failure or a notice changes nothing, nor does the mark that the
    // incomplete-configuration question was asked: the sections stay, so
    // that the toggle-scene section can still answer its request.
    if (m_rendered && next == m_shown) {
        return;
    }
    m_shown = std::move(next);
    m_rendered = true;
    render();
}

// Builds the content from m_shown alone, apart from the press actions. Nothing is updated in
// place, so whatever lives in the old widgets, such as the scroll position, is lost with each
// render.
void InputConfiguration::render()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Null for a sensor as well as for no selection; both skip the function and press sections.
    const BasicSwitch *pushbutton =
        m_shown.selected ? m_shown.selected->as<BasicSwitch>() : nullptr;
    if (pushbutton) {
        column->addWidget(functionSection(*pushbutton));
        // Adds to the gap below: a pushbutton gets 16 + 24 = 40 units under its dropdown, a sensor
        // just the 24 at the top. At a scale of 1.25 these are 20 and 30 pixels.
        column->addSpacing(int(16 * Insets::scale()));
    }
    column->addSpacing(int(24 * Insets::scale()));
    // Toggled scenes bring their own section, which stands in place of both the press actions and
    // the output list.
    if (pushbutton && pushbutton->switchFunction() == SwitchFunction::toggleScene) {
        auto *section = new ToggleSceneSection(m_sources, m_shown.outputScenes, m_texts);
        column->addWidget(new QvShimmer(section, m_shown.loading), 1);
    } else {
        if (pushbutton
            && (pushbutton->switchFunction() == SwitchFunction::touchDim
                || pushbutton->switchFunction() == SwitchFunction::colorTouchDim)) {
            column->addWidget(
                new QvShimmer(buttonPressSection(pushbutton->switchFunction()), m_shown.loading));
        }
        // The stretch gives this section the remaining height, also when it is the blank widget
        // for an inactive pushbutton; the dropdown above therefore stays at the top.
        column->addWidget(outputSection(), 1);
    }
    setSlot(m_slot, new QvScrollArea(content));
}

QWidget *InputConfiguration::functionSection(const BasicSwitch &pushbutton)
{
    std::vector<QvDropdownItem<SwitchFunction>> items{
        {SwitchFunction::inactive, m_texts.input_switch_assign_function_inactive()},
        {SwitchFunction::touchDim, m_texts.simple_text_constant_brightness()},
        {SwitchFunction::colorTouchDim, m_texts.simple_text_constant_colortemp()},
        {SwitchFunction::scene, m_texts.simple_text_constant_scenes(1)},
        {SwitchFunction::toggleScene, m_texts.input_switch_assign_function_toggle_scenes()},
    };
    // The callback holds the assignment and not the panel, since a choice can lead to a render
    // that replaces this very dropdown.
    auto assignment = m_sources.assignment;
    auto *dropdown = new QvBorderedDropdownButton<SwitchFunction>(
        pushbutton.switchFunction(), std::move(items),
        [assignment](SwitchFunction function) {
            core::detach(assignment->updateSwitchFunction(function),
                         QStringLiteral("Pushbutton function"));
        },
        m_texts.input_switch_assign_function_title());
    dropdown->setObjectName(QStringLiteral("SwitchFunctionDropdown"));
    return new QvShimmer(dropdown, m_shown.loading);
}

QWidget *InputConfiguration::buttonPressSection(SwitchFunction function)
{
    // The press actions are not part of the snapshot, so they are read from the assignment's state
    // at the time of rendering.
    const InputAssignmentState &state = m_sources.assignment->state();
    auto assignment = m_sources.assignment;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("ButtonPressSection"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, int(16 * Insets::scale()));
    column->setSpacing(0);
    column->addWidget(
        new QvLabel(m_texts.simple_text_constant_button_press(), qvTheme().texts.sectionHeader));
    column->addSpacing(int(16 * Insets::scale()));

    std::vector<QvDropdownItem<ShortButtonPressAction>> shortItems;
    // For colorTouchDim a short press can only toggle, so its dropdown has a single entry;
    // touchDim offers three.
    const std::vector<ShortButtonPressAction> shortActions =
        function == SwitchFunction::colorTouchDim
            ? std::vector{ShortButtonPressAction::onOff}
            : std::vector{ShortButtonPressAction::onOff, ShortButtonPressAction::on,
                          ShortButtonPressAction::off};
    for (const ShortButtonPressAction action : shortActions) {
        shortItems.push_back({action, shortPressText(m_texts, function, action)});
    }
    auto *shortPress = new QvBorderedDropdownButton<ShortButtonPressAction>(
        state.getShortButtonPressAction(), std::move(shortItems),
        [assignment](ShortButtonPressAction action) {
            // Each dropdown passes its own action and nullopt for the other one, as it has no
            // value to give for it.
            core::detach(assignment->updateButtonPressActions(action, std::nullopt),
                         QStringLiteral("Short button press"));
        },
        m_texts.simple_text_constant_button_press_short());
    shortPress->setObjectName(QStringLiteral("ShortButtonPressDropdown"));
    column->addWidget(shortPress);
    column->addSpacing(int(8 * Insets::scale()));

    std::vector<QvDropdownItem<LongButtonPressAction>> longItems;
    // Both functions offer the same four actions; the order here is the order in the dropdown.
    for (const LongButtonPressAction action :
         {LongButtonPressAction::both, LongButtonPressAction::up, LongButtonPressAction::down,
          LongButtonPressAction::none}) {
        longItems.push_back({action, longPressText(m_texts, function, action)});
    }
    auto *longPress = new QvBorderedDropdownButton<LongButtonPressAction>(
        state.getLongButtonPressAction(), std::move(longItems),
        [assignment](LongButtonPressAction action) {
            core::detach(assignment->updateButtonPressActions(std::nullopt, action),
                         QStringLiteral("Long button press"));
        },
        m_texts.simple_text_constant_button_press_long());
    longPress->setObjectName(QStringLiteral("LongButtonPressDropdown"));
    column->addWidget(longPress);
    return box;
}

// Shows scenes for the scene function and groups for sensors and dimming pushbuttons. The toggle
// function never gets here, because render() gives it a section of its own.
QWidget *InputConfiguration::outputSection()
{
    const BasicSwitch *pushbutton =
        m_shown.selected ? m_shown.selected->as<BasicSwitch>() : nullptr;
    if (!m_shown.selected
        || (pushbutton && pushbutton->switchFunction() == SwitchFunction::inactive)) {
        // A blank widget instead of null, because render() adds the result to its layout without a
        // check.
        return new QWidget;
    }
    const bool scenes = pushbutton && pushbutton->switchFunction() == SwitchFunction::scene;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("AssignedOutputSection"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<InputConfiguration> self(this);
    // Shared by the header and the list, so both open the same sheet. The guarded pointer turns a
    // late call into nothing once the panel is gone.
    const auto open = [self] {
        if (self) {
            self->openOutputSheet();
        }
    };
    // The phone question depends on the window, which is why showEvent() renders once more.
    column->addWidget(new QvAssignEntitiesHeader(scenes ? AssignedEntitiesType::scenes
                                                        : AssignedEntitiesType::groups,
                                                 open, true, m_texts, QvResponsive::isPhone(this)));
    column->addSpacing(int(12 * Insets::scale()));

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("AssignedOutputList"));
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(int(8 * Insets::scale()));
    // One placeholder stands for the list, however many outputs were assigned, and it is left out
    // of the tap area.
    if (m_shown.loading) {
        entries->addWidget(
            scenes ? AssignedOutputTile::forScene(AppIcons::groups,
                                                  m_texts.simple_text_constant_loading(), 0, true)
                   : AssignedOutputTile::forGroup(m_texts.simple_text_constant_loading(), 0, true));
        column->addWidget(list);
    } else {
        // Two assigned groups give two tiles; none gives the info tile instead. It sits in the
        // same list, so a tap on it opens the picker too.
        if (scenes && !m_shown.scenes.empty()) {
            for (const LightScene &scene : m_shown.scenes) {
                entries->addWidget(AssignedOutputTile::forScene(scene));
            }
        } else if (!scenes && !m_shown.groups.empty()) {
            for (const Group &group : m_shown.groups) {
                entries->addWidget(AssignedOutputTile::forGroup(group));
            }
        } else {
            auto *info = new QvInfoTile(
                scenes
                    ? QvInfoTileOptions{.title =
                                            m_texts
                                                .input_switch_assign_function_assigned_scenes_info_title(),
                                        .text =
                                            m_texts
                                                .input_switch_assign_function_assigned_scenes_info_text()}
                    : QvInfoTileOptions{.title = m_texts.simple_text_constant_select_groups(),
                                        .text = m_texts.simple_text_constant_assign_groups()});
            info->setObjectName(scenes ? QStringLiteral("NoScenesMessageBox")
                                       : QStringLiteral("NoGroupsMessageBox"));
            entries->addWidget(info);
        }
        column->addWidget(new QvTapArea(list, open));
    }
    // Takes up the spare height, so that a short list stays right below its header.
    column->addStretch();
    return box;
}

// Both pickers follow the same steps: preset the shared selection, build the sheet around it, then
// let chooseOutputs() store the outcome in a detached task.
void InputConfiguration::openOutputSheet()
{
    const InputAssignmentState &state = m_sources.assignment->state();
    const BasicSwitch *pushbutton =
        m_shown.selected ? m_shown.selected->as<BasicSwitch>() : nullptr;
    if (pushbutton && pushbutton->switchFunction() == SwitchFunction::scene) {
        // The holder may still have the choice of an earlier sheet, so it is set to the assigned
        // scenes first. Because the whole selection is stored on closing, a sheet closed untouched
        // sends back the same scenes.
        m_selection->setSelection(core::OrderedSet<application::Output>(m_shown.scenes));
        auto *content = new SceneSelectionSideSheet(
            SceneSelectionSideSheetSources{
                .selection = m_selection,
                .scenes = m_sources.scenes,
                .filter = m_sources.structureFilter,
                .onCreateScene = m_sources.createScene,
            },
            m_texts);
        auto *header = new QvSideSheetHeader(m_texts.simple_text_constant_select_deselect_scenes());
        core::detach(
            chooseOutputs<LightScene>(this, m_selection, m_sources.assignment, content, header),
            QStringLiteral("Scene choice"));
        return;
    }
    // The offered groups: the possible ones, then those assigned already.
    std::vector<Group> offered;
    // Groups are matched by id, and the first one found stays. Possible groups A and B with
    // assigned groups B and C give A, B, C, with B taken from the possible ones. An assigned group
    // is thus offered even when it is no longer among the possible ones.
    core::OrderedSet<QString> seen;
    // In any other state nothing is collected and the offer is empty.
    if (state.isSuccess()) {
        for (const auto *list : {&state.possibleGroups, &state.assignedGroups}) {
            for (const Group &group : *list) {
                if (seen.insert(group.id())) {
                    offered.push_back(group);
                }
            }
        }
    }
    // Preset from the snapshot and not from the state, because the snapshot keeps the assigned
    // groups through a loading or failed state.
    m_selection->setSelection(core::OrderedSet<application::Output>(m_shown.groups));
    auto *content = new GroupSelectionSideSheet(
        GroupSelectionSideSheetSources{
            .selection = m_selection,
            .groups = m_sources.groups,
            .filter = m_sources.structureFilter,
            .offered = core::OrderedSet<Group>(offered),
            .onCreateGroup = m_sources.createGroup,
        },
        m_texts);
    auto *header = new QvSideSheetHeader(m_texts.simple_text_constant_select_deselect_groups());
    core::detach(chooseOutputs<Group>(this, m_selection, m_sources.assignment, content, header),
                 QStringLiteral("Group choice"));
}

} // namespace orbilume::presentation
