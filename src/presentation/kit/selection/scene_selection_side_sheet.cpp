/*
 * Offers scenes for selection and refuses a combination in which two picked scenes would drive the
 * same group. Changes of the scene list or the filter run render(), which works out the offered
 * and the listed scenes and rebuilds the slot; changes of the selection only update the marks. A
 * tap goes through tap(), which decides between removing, replacing, adding and showing a notice.
 * The check for shared groups uses m_offered, while tiles and marks use m_listed.
 */
#include "scene_selection_side_sheet.h"

#include "select_output_list.h"

#include "application/scenes/get_scenes_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_notice_dialog.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using application::GetScenesStatus;
using domain::LightScene;

SceneSelectionSideSheet::SceneSelectionSideSheet(SceneSelectionSideSheetSources sources,
                                                 const l10n::AppLocalizations &texts,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_slot(makeSlot())
{
    setObjectName(QStringLiteral("SceneSelectionSideSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_slot, 1);
    m_sceneStates = follow(this, m_sources.scenes->stream(), &SceneSelectionSideSheet::render);
    m_selectionStates =
        follow(this, m_sources.selection, &SceneSelectionSideSheet::renderSelection);
    if (m_sources.filter) {
        m_filterStates = follow(this, m_sources.filter->stream(), &SceneSelectionSideSheet::render);
    }
    render();
    if (m_sources.scenes->state().status == GetScenesStatus::initial) {
        core::detach(m_sources.scenes->getAllScenes(), QStringLiteral("Scene list"));
    }
}

SceneSelectionSideSheet::~SceneSelectionSideSheet() = default;

// Gives the ids of the groups a scene acts on. A scene of type scenegroup is resolved through its
// member scenes: members with groups {1, 2} and {2, 3} give {1, 2, 3}. A member id that is not in
// `scenes` adds nothing.
core::OrderedSet<QString> SceneSelectionSideSheet::groupsOf(const LightScene &item,
                                                            const std::vector<LightScene> &scenes)
{
    if (item.type() != domain::LightSceneType::scenegroup) {
        return item.groupIds();
    }
    core::OrderedSet<QString> groups;
    for (const QString &id : item.sceneIds()) {
        const auto found =
            std::find_if(scenes.begin(), scenes.end(),
                         [&id](const LightScene &scene) { return scene.id() == id; });
        if (found != scenes.end()) {
            groups.insertAll(found->groupIds());
        }
    }
    return groups;
}

void SceneSelectionSideSheet::render()
{
    // The list pointer and both vectors are reset together, so that renderSelection() does not use
    // old indexes when one of the early returns below is taken.
    m_list = nullptr;
    m_offered.clear();
    m_listed.clear();
    const auto &state = m_sources.scenes->state();
    if (state.status != GetScenesStatus::sceneStatesAvailable) {
        setSlot(m_slot, nullptr);
        return;
    }
    for (const LightScene &scene : state.availableScenes()) {
        const auto &excluded = m_sources.excludedTypes;
        if (std::find(excluded.begin(), excluded.end(), scene.type()) == excluded.end()) {
            m_offered.push_back(scene);
        }
    }
    // Also reached when scenes exist but all are of excluded types.
    if (m_offered.empty()) {
        auto *create =
            new QvOutlineButton(m_texts.simple_text_constant_create(), m_sources.onCreateScene);
        setSlot(m_slot, new QvInfoTile(QvInfoTileOptions{
                            .title = m_texts.input_side_sheet_no_output_scene_available_title(),
                            .text = m_texts.input_side_sheet_no_output_scene_available_info_text(),
                            .icon = AppIcons::sceneIconDefaultIcon,
                            .action = create,
                        }));
        return;
    }
    // The unfiltered scenes stay in m_offered, because tap() has to resolve the members of a scene
    // group even when the filter hides them.
    m_listed = m_sources.filter
                   ? m_sources.filter->filterLightScenes(core::OrderedSet<LightScene>(m_offered))
                         .toVector()
                   : m_offered;
    if (m_listed.empty()) {
        setSlot(m_slot, QvEmptyListTiles::noFilteredScenes(m_texts));
        return;
    }
    // The order must be final before the copy for the builder is taken: tile number i has to mean
    // the same scene there and in renderSelection(), which reads m_listed.
    std::stable_sort(m_listed.begin(), m_listed.end(),
                     [](const LightScene &a, const LightScene &b) {
                         return domain::SceneGroup::sortSceneGroupsBeforeLightScenes(a, b) < 0;
                     });

    QPointer<SceneSelectionSideSheet> self(this);
    const auto selection = m_sources.selection;
    const std::vector<LightScene> listed = m_listed;
    const l10n::AppLocalizations *texts = &m_texts;
    // Tiles are built from the copied list and ask for the selection at that moment, so one built
    // late still starts with the right mark. Their taps go to the sheet and not straight to the
    // selection, since a tap may be refused.
    m_list = new SelectOutputList(
        int(listed.size()),
        [self, listed, selection, texts](int index) {
            const LightScene &scene = listed.at(std::size_t(index));
            return new QvSelectOutputTile(
                nullptr, &scene,
                [self, scene] {
                    if (self) {
                        self->tap(scene);
                    }
                },
                false, selection.isSelected(scene.id()), *texts);
        },
        QStringLiteral("SceneChangeGrid"));
    setSlot(m_slot, m_list);
}

void SceneSelectionSideSheet::renderSelection()
{
    // Null while the slot is empty or shows a notice, when there are no tiles to mark.
    if (m_list == nullptr) {
        return;
    }
    m_list->markSelected([this](int index) {
        return m_sources.selection.isSelected(m_listed[std::size_t(index)].id());
    });
}

void SceneSelectionSideSheet::tap(const LightScene &scene)
{
    const auto &selection = m_sources.selection;
    // Has to come before the conflict check: a selected scene shares its groups with itself, so it
    // could otherwise not be deselected.
    if (selection.isSelected(scene.id())) {
        selection.toggle(scene);
        return;
    }
    // No conflict check is needed here, as the replaced selection holds nothing but this scene.
    if (m_sources.singleSelection) {
        selection.replace(scene);
        return;
    }
    // Collects the groups of everything picked so far. With {1, 2} taken, a scene for {2, 3} is
    // refused because of 2, while one for {3} is added. A scene without groups conflicts with
    // nothing.
    core::OrderedSet<QString> taken;
    for (const LightScene &picked : selection.picked()) {
        taken.insertAll(groupsOf(picked, m_offered));
    }
    const core::OrderedSet<QString> wanted = groupsOf(scene, m_offered);
    const bool conflicts = std::any_of(wanted.begin(), wanted.end(),
                                       [&taken](const QString &id) { return taken.contains(id); });
    if (conflicts) {
        // The notice is started without waiting for it, and the selection stays as it was.
        core::detach(showNoticeDialog(this, m_texts.simple_text_constant_notice(),
                                      m_texts.input_assigned_scenes_same_outputs(),
                                      QvNoticeButton::filled, QvNoticeButtonPlace::columnStart),
                     QStringLiteral("Scene choice notice"));
        return;
    }
    selection.toggle(scene);
}

} // namespace orbilume::presentation
