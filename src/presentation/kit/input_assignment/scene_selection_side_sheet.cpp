/*
 * Draws a picker of scenes and scene groups into one replaceable slot and turns taps into changes
 * of the selection. The constructor listens to the scene stream and the selection stream, and both
 * lead to render(), which rebuilds the slot's content from the current states. A tap goes to
 * tapped(), which changes only the selection cubit; the marked tiles follow when render() next
 * reads it. groupsOf() supplies the output groups that tapped() compares before it adds an item.
 */
#include "presentation/kit/input_assignment/scene_selection_side_sheet.h"

#include "application/light_management/scenes/get_scenes_cubit.h"
#include "application/light_management/structure_filter/structure_filter_cubit.h"
#include "application/selection/selection_cubits.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/widget_utils.h"

#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using application::GetScenesStatus;
using domain::LightScene;

namespace {

/// The notice of a refused combination, opened directly on the overlay
/// host: two chosen items may not control the same group.
QCoro::Task<> showConflictNotice(QPointer<QWidget> context, const l10n::AppLocalizations *texts)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *ok = new QvFilledButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("SceneConflictOkButton"));
    column->addWidget(ok);
    auto *dialog = new QvBaseDialog(QvBaseDialogOptions{
        .title = texts->simple_text_constant_notice(),
        .text = texts->input_assigned_scenes_same_outputs(),
        .content = content,
        .showCloseButton = false,
        .centered = false,
        .shrinkWrap = true,
    });
    // The button passes itself to close(), so the handler needs no pointer to the dialog.
    ok->setOnPressed([ok] { QvBaseDialog::close(ok); });
    auto showing = detail::awaitDialog(context, dialog, true);
    co_await showing;
}

} // namespace

SceneSelectionSideSheet::SceneSelectionSideSheet(
    SceneSelectionSources sources, core::OrderedSet<domain::LightSceneType> excludedTypes,
    const l10n::AppLocalizations &texts, bool singleSelection, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_excludedTypes(std::move(excludedTypes))
    , m_texts(texts)
    , m_singleSelection(singleSelection)
    , m_slot(makeSlot())
{
    setObjectName(QStringLiteral("SceneSelectionSideSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slot);
    // The listeners hold a guarded pointer, so a state that arrives after the widget has gone is
    // ignored.
    QPointer<SceneSelectionSideSheet> self(this);
    m_sceneStates = m_sources.scenes->stream().listen([self](const auto &) {
        if (self) {
            self->render();
        }
    });
    m_selectionStates = m_sources.selection->stream().listen([self](const auto &) {
        if (self) {
            self->render();
        }
    });
    // The cubit is shared and may already be loading or loaded; only one still in its initial
    // state is asked to load.
    if (m_sources.scenes->state().status == GetScenesStatus::initial) {
        core::detach(m_sources.scenes->getAllScenes(), QStringLiteral("Scene list"));
    }
    // The first content is drawn from the states as they are now, without waiting for a stream
    // event.
    render();
}

// A scene group is resolved by looking up each of its scene ids in `listed`. If it calls s1 with
// groups {a, b} and s2 with {b, c}, the result is {a, b, c}; an id that is not in `listed` adds
// nothing.
core::OrderedSet<QString> SceneSelectionSideSheet::groupsOf(const LightScene &item,
                                                            const std::vector<LightScene> &listed)
{
    if (item.type() != domain::LightSceneType::scenegroup) {
        return item.groupIds();
    }
    core::OrderedSet<QString> groups;
    for (const QString &id : item.sceneIds()) {
        for (const LightScene &scene : listed) {
            if (scene.id() == id) {
                groups.insertAll(scene.groupIds());
            }
        }
    }
    return groups;
}

void SceneSelectionSideSheet::tapped(const LightScene &scene, const std::vector<LightScene> &listed)
{
    const auto selection = m_sources.selection;
    // Deselecting comes first, so it works in both modes and never meets the conflict check.
    if (selection->isSelected(scene.id())) {
        selection->deselect({scene});
        return;
    }
    // The new selection replaces the old one, so there is nothing left to conflict with.
    if (m_singleSelection) {
        selection->setSelection({scene});
        return;
    }
    // Collects the groups of everything selected so far. One shared group is enough to refuse:
    // with {a, b} taken, a scene with {b, c} is stopped at b and the selection stays as it was.
    core::OrderedSet<QString> taken;
    for (const LightScene &selected : selection->selection()) {
        taken.insertAll(groupsOf(selected, listed));
    }
    for (const QString &group : groupsOf(scene, listed)) {
        if (taken.contains(group)) {
            // The tap handler cannot wait for the dialog, so the notice runs on its own.
            core::detach(showConflictNotice(this, &m_texts), QStringLiteral("Scene conflict"));
            return;
        }
    }
    selection->select({scene});
}

void SceneSelectionSideSheet::render()
{
    const application::GetScenesState &state = m_sources.scenes->state();
    const bool loaded = state.status == GetScenesStatus::sceneStatesAvailable;
    std::vector<LightScene> scenes;
    // Excluded types go before the check for emptiness, so a list that holds nothing else counts
    // as having no scenes.
    for (const LightScene &scene : state.availableScenes()) {
        if (!m_excludedTypes.contains(scene.type())) {
            scenes.push_back(scene);
        }
    }
    if (scenes.empty()) {
        // Until the scenes have loaded an empty list proves nothing, so the slot stays empty
        // instead of offering to create a scene.
        if (!loaded) {
            setSlot(m_slot, nullptr);
            return;
        }
        // The handler keeps its own copy of the callback and does not need this widget; an unset
        // callback makes the press do nothing.
        auto create = m_sources.createScene;
        auto *button = new QvOutlineButton(m_texts.simple_text_constant_create(), [create] {
            if (create) {
                create();
            }
        });
        auto *tile = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.input_side_sheet_no_output_scene_available_title(),
            .text = m_texts.input_side_sheet_no_output_scene_available_info_text(),
            .action = button,
        });
        tile->setObjectName(QStringLiteral("SceneSelectionNoScenesInfoTile"));
        setSlot(m_slot, tile);
        return;
    }
    // The filter runs only after the check above, so "no scenes exist" and "the filter hides them
    // all" lead to different tiles.
    std::vector<LightScene> listed = scenes;
    if (m_sources.structureFilter) {
        listed = m_sources.structureFilter->filterLightScenes(core::OrderedSet<LightScene>(scenes))
                     .toVector();
    }
    if (listed.empty()) {
        setSlot(m_slot, QvEmptyListTiles::noFilteredScenes(m_texts));
        return;
    }
    // The comparison is three-way, and a negative result puts `a` first. Entries that compare
    // equal keep the order they had.
    std::stable_sort(listed.begin(), listed.end(), [](const LightScene &a, const LightScene &b) {
        return domain::SceneGroup::sortSceneGroupsBeforeLightScenes(a, b) < 0;
    });
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("SceneChangeGrid"));
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(int(12 * Insets::scale()));
    QPointer<SceneSelectionSideSheet> self(this);
    for (size_t i = 0; i < listed.size(); ++i) {
        // Each tile's handler captures copies of its scene and of the list, so a tap is judged
        // against the list as it was drawn.
        const LightScene scene = listed[i];
        auto *tile = new QvSelectOutputTile(
            nullptr, &scene,
            [self, scene, listed] {
                if (self) {
                    self->tapped(scene, listed);
                }
            },
            !loaded, m_sources.selection->isSelected(scene.id()), m_texts);
        // The number is the position after filtering and sorting, so a scene's tile can have
        // another name after the next render().
        tile->setObjectName(QStringLiteral("SelectedOutputTile_%1").arg(i));
        tile->setFixedHeight(int(QvResponsive::scenesOutputSelectionHeight()));
        entries->addWidget(tile);
    }
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list);
    column->addSpacing(int(12 * Insets::scale()));
    column->addStretch();
    setSlot(m_slot, box);
}

} // namespace orbilume::presentation
