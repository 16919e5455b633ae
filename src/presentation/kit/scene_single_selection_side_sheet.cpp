/*
 * Shows a list of scenes to pick one from, or a notice with a button when there is none to offer.
 * Any change of the scene list or of the selection runs render(), which replaces the whole content
 * from the current state of both cubits. A tap changes the shared selection and closes the sheet,
 * so the result reaches the caller through the selection cubit and not through a return value.
 */
#include "presentation/kit/scene_single_selection_side_sheet.h"

#include "application/scenes/get_scenes_cubit.h"
#include "application/selection/selection_cubits.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_lazy_column.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/follow.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

SceneSingleSelectionSideSheet::SceneSingleSelectionSideSheet(
    std::shared_ptr<application::GetScenesCubit> scenes,
    std::shared_ptr<application::SelectedScenesCubit> selection,
    std::optional<std::vector<domain::LightScene>> offered, const l10n::AppLocalizations &texts,
    std::function<void()> openScenes, QWidget *parent)
    : QWidget(parent)
    , m_scenes(std::move(scenes))
    , m_selection(std::move(selection))
    , m_offered(std::move(offered))
    , m_texts(texts)
    , m_openScenes(std::move(openScenes))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("SceneSingleSelectionSideSheet"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_sceneStates = follow(this, m_scenes->stream(), &SceneSingleSelectionSideSheet::render);
    m_selectionStates = follow(this, m_selection->stream(), &SceneSingleSelectionSideSheet::render);
    // Draws the state as it is now; the two subscriptions above bring later changes.
    render();
}

SceneSingleSelectionSideSheet::~SceneSingleSelectionSideSheet()
{
    // Cancelled before the members go, so that no state change can call render() on a sheet being
    // destroyed.
    m_sceneStates.cancel();
    m_selectionStates.cancel();
}

std::vector<domain::LightScene> SceneSingleSelectionSideSheet::offeredScenes() const
{
    const application::GetScenesState &state = m_scenes->state();
    // This also holds back a list given by the caller: until the cubit has its scenes, nothing is
    // offered.
    if (state.status != application::GetScenesStatus::sceneStatesAvailable) {
        return {};
    }
    std::vector<domain::LightScene> scenes;
    if (m_offered) {
        scenes = *m_offered;
    } else {
        const core::OrderedSet<domain::LightScene> all = state.availableScenes();
        scenes.assign(all.begin(), all.end());
    }
    // Scenes that compare equal keep the order they came in, so rows do not swap places between
    // renders of the same list.
    std::stable_sort(scenes.begin(), scenes.end(),
                     [](const domain::LightScene &a, const domain::LightScene &b) {
                         return a.compareTo(b) < 0;
                     });
    return scenes;
}

void SceneSingleSelectionSideSheet::render()
{
    if (m_content) {
        // Not deleted at once: a tap on one of its tiles may still be on its way out.
        m_content->hide();
        // A hidden widget takes no room in the layout, so the new content can be added while the
        // old one still waits for deletion.
        m_content->deleteLater();
    }
    const std::vector<domain::LightScene> scenes = offeredScenes();
    if (scenes.empty()) {
        auto *add = new QvOutlineButton(m_texts.simple_text_constant_create_scene(), [this] {
            // Calling an empty std::function would throw, so without a callback the button does
            // nothing.
            if (m_openScenes) {
                m_openScenes();
            }
        });
        add->setObjectName(QStringLiteral("SceneSelectionAddSceneButton"));
        auto *empty = new QWidget;
        auto *column = new QVBoxLayout(empty);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.scene_selection_side_sheet_no_scenes_title(),
            .text = m_texts.scene_selection_side_sheet_no_scenes_text(),
            .icon = AppIcons::sceneIconDefaultIcon,
            .action = add,
        }));
        column->addStretch();
        m_content = empty;
    } else {
        const bool loading = m_scenes->isLoading();
        QPointer<SceneSingleSelectionSideSheet> self(this);
        // Rows are built after render() has returned, so the builder keeps its own copy of the
        // scenes. The loading flag is the one from this render, while the selection is asked when
        // a row is built.
        m_content = new QvLazyColumn(
            [self, scenes, loading](int index) -> QWidget * {
                const domain::LightScene &scene = scenes[std::size_t(index)];
                auto *tile = new QvSelectOutputTile(
                    nullptr, &scene,
                    [self, scene] {
                        if (self) {
                            self->tap(scene);
                        }
                    },
                    loading, self->m_selection->isSelected(scene.id()), self->m_texts);
                tile->setObjectName(QStringLiteral("SceneSelectionTile_") + QString::number(index));
                return tile;
            },
            int(scenes.size()), int(QvResponsive::scenesOutputSelectionHeight()),
            Insets::px(Insets::med()));
    }
    m_column->addWidget(m_content);
}

void SceneSingleSelectionSideSheet::tap(const domain::LightScene &scene)
{
    // Clearing first leaves the tapped scene as the only one: with A selected, a tap on B empties
    // the selection and the toggle adds B. A tap on A skips the clearing, and the toggle removes
    // it.
    if (!m_selection->isSelected(scene.id())) {
        m_selection->clearSelection();
    }
    m_selection->toggleSelection(scene);
    QvSideSheet::close(this);
}

} // namespace orbilume::presentation
