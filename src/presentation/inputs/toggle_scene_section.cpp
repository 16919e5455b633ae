/*
 * Shows the two scene slots of a toggle function and lets the user fill each from a side sheet. A
 * tap on a slot's header or tile, or a request from the observer, leads to openSlot, which
 * prepares the selection and starts chooseSlotScene; that coroutine waits for the sheet and writes
 * the choice to the assignment. The tiles are built once from the slots given at construction. Two
 * further functions handle leaving the page and ask first when the configuration is incomplete.
 */
#include "toggle_scene_section.h"

#include "assigned_output_tile.h"

#include "application/input_management/input_assignment_cubit.h"
#include "application/input_management/toggle_scene_observer_cubit.h"
#include "application/selection/selected_output_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tap_area.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/selection/scene_selection_side_sheet.h"
#include "presentation/shell/stack_router.h"
#include "presentation/utils/follow.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::OutputSceneSetting;

namespace {

// The cubits are taken as shared pointers by value, so they stay alive during the wait even if the
// section goes; the section itself is only watched through the QPointer.
QCoro::Task<> chooseSlotScene(QPointer<QWidget> context,
                              std::shared_ptr<application::SelectedOutputCubit> selection,
                              std::shared_ptr<application::InputAssignmentCubit> assignment,
                              QWidget *content, QWidget *header, OutputSceneSetting setting)
{
    // The sheet's answer is not read; what counts is the selection it leaves behind.
    auto showing = QvSideSheet::right<bool>(context, content, header);
    co_await showing;
    // The section can be destroyed while the sheet is open; then the choice is dropped and the
    // assignment is not updated.
    if (!context) {
        co_return;
    }
    core::OrderedSet<QString> ids;
    // Takes at most one id: a selection of A and B gives only A, and an empty one gives an empty
    // set, which is still sent for the slot.
    for (const domain::LightScene &scene : selection->selected<domain::LightScene>()) {
        ids.insert(scene.id());
        break;
    }
    auto updating = assignment->updateOutputs(domain::OutputLightScene(setting, ids));
    co_await updating;
}

} // namespace

// The selection and the observer are made from m_sources because the parameter has already been
// moved from.
ToggleSceneSection::ToggleSceneSection(InputConfigurationSources sources,
                                       application::OutputSceneSlots slots,
                                       const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_slots(std::move(slots))
    , m_texts(texts)
    , m_selection(m_sources.makeOutputSelection())
    , m_observer(m_sources.makeToggleObserver())
{
    setObjectName(QStringLiteral("ToggleSceneSection"));
    const bool phone = QvResponsive::isPhone(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<ToggleSceneSection> self(this);
    // This lambda runs only inside the constructor and may capture by reference; the tap handler
    // within it runs later, so it copies the setting and guards the section with a QPointer.
    const auto header = [&](OutputSceneSetting setting, const QString &title) {
        return new QvAssignEntitiesHeader(
            AssignedEntitiesType::scenes,
            [self, setting] {
                if (self) {
                    self->openSlot(setting, true);
                }
            },
            true, m_texts, phone, title);
    };
    auto *first = header(OutputSceneSetting::firstScene, m_texts.simple_text_constant_scene_1());
    first->setObjectName(QStringLiteral("ToggleSceneFirstHeader"));
    column->addWidget(first);
    column->addSpacing(int(12 * Insets::scale()));
    column->addWidget(slotTile(OutputSceneSetting::firstScene));
    column->addSpacing(int(24 * Insets::scale()));
    auto *second = header(OutputSceneSetting::secondScene, m_texts.simple_text_constant_scene_2());
    second->setObjectName(QStringLiteral("ToggleSceneSecondHeader"));
    column->addWidget(second);
    column->addSpacing(int(12 * Insets::scale()));
    column->addWidget(slotTile(OutputSceneSetting::secondScene));
    column->addStretch();

    m_observerStates = follow(this, m_observer->stream(), &ToggleSceneSection::followRequests);
}

void ToggleSceneSection::followRequests(const application::ToggleSceneObserver &request)
{
    if (!request.value()) {
        return;
    }
    // The first slot is preferred while it has no scene; otherwise the second opens, even if it is
    // already filled. Passing false makes the sheet start without a selection.
    const bool first = m_sources.assignment->state().isFirstSceneUnassigned();
    openSlot(first ? OutputSceneSetting::firstScene : OutputSceneSetting::secondScene, false);
    m_observer->resetState();
}

ToggleSceneSection::~ToggleSceneSection()
{
    // A destructor cannot await, so the closing runs detached. Only the two holders made by this
    // section are closed, not those shared through m_sources.
    if (m_selection) {
        core::detachClose(m_selection, QStringLiteral("Close section holder"));
    }
    if (m_observer) {
        core::detachClose(m_observer, QStringLiteral("Close section holder"));
    }
}

QWidget *ToggleSceneSection::slotTile(OutputSceneSetting setting)
{
    QPointer<ToggleSceneSection> self(this);
    const auto open = [self, setting] {
        if (self) {
            self->openSlot(setting, true);
        }
    };
    // A slot missing from m_slots and a slot stored without a scene both end as nullopt and get
    // the info tile.
    const std::optional<domain::LightScene> scene = m_slots.value(setting).value_or(std::nullopt);
    QWidget *tile = nullptr;
    if (scene) {
        tile = AssignedOutputTile::forScene(*scene);
    } else {
        auto *info = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.input_switch_assign_function_assign_output_scene_info_title(),
            .text = m_texts.input_switch_assign_function_assign_output_scene_info_text(),
            .isRowLayout = true,
        });
        info->setObjectName(QStringLiteral("NoScenesMessageBox"));
        tile = info;
    }
    auto *area = new QvTapArea(tile, open);
    area->setObjectName(setting == OutputSceneSetting::firstScene
                            ? QStringLiteral("ToggleSceneFirstSlot")
                            : QStringLiteral("ToggleSceneSecondSlot"));
    return area;
}

void ToggleSceneSection::openSlot(OutputSceneSetting setting, bool preselect)
{
    const std::optional<domain::LightScene> current = m_slots.value(setting).value_or(std::nullopt);
    // Both slots use the same m_selection, so it is set or cleared before each opening; otherwise
    // the scene chosen for one slot could show as selected for the other.
    if (preselect && current) {
        m_selection->setSelection({application::Output(*current)});
    } else {
        m_selection->clearSelection();
    }
    auto *content = new SceneSelectionSideSheet(
        SceneSelectionSideSheetSources{
            .selection = m_selection,
            .scenes = m_sources.scenes,
            .filter = m_sources.structureFilter,
            .onCreateScene = m_sources.createScene,
            .singleSelection = true,
        },
        m_texts);
    auto *header = new QvSideSheetHeader(m_texts.simple_text_constant_select_deselect_scenes());
    core::detach(chooseSlotScene(this, m_selection, m_sources.assignment, content, header, setting),
                 QStringLiteral("Toggle scene choice"));
}

// Answers true when the caller may go on leaving. The texts are held by reference across the wait,
// so they must outlive the dialog.
QCoro::Task<bool> ToggleSceneSection::showConfigurationIncompleteDialog(
    QPointer<QWidget> context, std::shared_ptr<application::InputAssignmentCubit> assignment,
    const l10n::AppLocalizations &texts)
{
    // Made step by step: g++ 12 misreads a braced temporary of these options.
    QvAlertDialogOptions question;
    question.title = texts.input_switch_assign_function_toggle_scenes_incomplete_config_title();
    question.text = texts.input_switch_assign_function_toggle_scenes_incomplete_config_subtitle();
    question.icon = AppIcons::warning;
    question.buttonData = {texts.simple_text_constant_understood(), std::nullopt};
    question.secondButtonData = QvButtonData<bool>{texts.simple_text_constant_adjust(), true};
    const l10n::AppLocalizations *shownTexts = &texts;
    auto builder = [shownTexts, question] { return new QvAlertDialog(*shownTexts, question); };
    QvDialogOptions<bool> options;
    options.barrierDismissible = false;
    options.showLoaderOverlay = false;
    options.logLabel = QStringLiteral("ConfigurationIncompleteDialog");
    auto showing = showQvDialog<bool>(context, std::move(builder), std::move(options));
    const std::optional<bool> answer = co_await showing;
    // Only the adjust button carries true. The other button's nullopt, or no answer at all,
    // becomes false, and the function then returns true.
    const bool adjust = answer.value_or(false);
    if (context) {
        assignment->triggerOpenSideSheet(adjust);
    }
    co_return !adjust;
}

QCoro::Task<>
ToggleSceneSection::leaveWhenComplete(QPointer<QWidget> page,
                                      std::shared_ptr<application::InputAssignmentCubit> assignment,
                                      const l10n::AppLocalizations *texts)
{
    // A complete configuration skips the dialog and goes straight to the pop.
    if (!assignment->state().configurationIsComplete()) {
        auto asking = showConfigurationIncompleteDialog(page, assignment, *texts);
        const bool goOn = co_await asking;
        if (!goOn) {
            co_return;
        }
    }
    // The page can be gone after the wait, so it is checked before the router is looked up;
    // without a page or a router nothing is popped.
    if (StackRouter *router = page ? StackRouter::of(page) : nullptr) {
        router->pop();
    }
}

} // namespace orbilume::presentation
