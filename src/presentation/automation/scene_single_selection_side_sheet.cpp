/*
 * Fills one scrollable slot with either a tile for each scene or an info tile that leads to
 * creating one. A list given by the caller stays fixed, while without one the sheet listens to the
 * session's scenes and renders again on each reported state. A tap first changes the shared
 * selection and then closes the sheet with an empty result, so the choice is found in the
 * selection object and not in what the sheet returns.
 */
#include "scene_single_selection_side_sheet.h"

#include "tile_wrap.h"

#include "application/light_management/scenes/get_scenes_cubit.h"
#include "application/selection/selection_cubits.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/widget_utils.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

SceneSingleSelectionSideSheet::SceneSingleSelectionSideSheet(
    std::shared_ptr<application::SelectedScenesCubit> selection,
    std::optional<std::vector<domain::LightScene>> scenes,
    std::shared_ptr<application::GetScenesCubit> allScenes, std::function<void()> openScenes,
    const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_selection(std::move(selection))
    , m_scenes(std::move(scenes))
    , m_allScenes(std::move(allScenes))
    , m_openScenes(std::move(openScenes))
    , m_texts(texts)
    , m_content(makeSlot())
{
    setObjectName(QStringLiteral("SceneSingleSelectionSideSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The scroll area is built once around the slot; render() puts its new content into that same
    // slot.
    layout->addWidget(new QvScrollArea(m_content), 1);
    QPointer<SceneSingleSelectionSideSheet> self(this);
    if (!m_scenes) {
        m_sceneStates = m_allScenes->stream().listen([self](const auto &) {
            if (self) {
                self->render();
            }
        });
    }
    // Needed in both cases: a given list has no stream to trigger it, and the session's scenes may
    // already have been read.
    render();
}

std::vector<domain::LightScene> SceneSingleSelectionSideSheet::shownScenes() const
{
    // An empty list still counts as given. It leads to the info tile and does not fall back to the
    // session's scenes.
    if (m_scenes) {
        return *m_scenes;
    }
    const core::OrderedSet<domain::LightScene> available = m_allScenes->state().availableScenes();
    return {available.begin(), available.end()};
}

void SceneSingleSelectionSideSheet::render()
{
    const std::vector<domain::LightScene> scenes = shownScenes();
    if (scenes.empty()) {
        auto openScenes = m_openScenes;
        QPointer<SceneSingleSelectionSideSheet> self(this);
        auto *create = new QvOutlineButton(m_texts.simple_text_constant_create_scene(), [self] {
            if (!self) {
                return;
            }
            // Copied before closing, since m_openScenes goes away with the sheet if closing
            // destroys it. The copy can still be called afterwards.
            const auto open = self->m_openScenes;
            QvSideSheet::closeWithResult({}, self);
            if (open) {
                open();
            }
        });
        create->setObjectName(QStringLiteral("CreateSceneButton"));
        auto *tile = new QvInfoTile({.title = m_texts.scene_selection_side_sheet_no_scenes_title(),
                                     .text = m_texts.scene_selection_side_sheet_no_scenes_text(),
                                     .action = create});
        tile->setObjectName(QStringLiteral("NoScenesInfoTile"));
        setSlot(m_content, tile);
        return;
    }
    QPointer<SceneSingleSelectionSideSheet> self(this);
    std::vector<QWidget *> tiles;
    for (const domain::LightScene &scene : scenes) {
        // The tap handler keeps its own copy of the scene, because the vector looped over here
        // ends with render().
        auto *tile = new QvSelectOutputTile(
            nullptr, &scene,
            [self, scene] {
                if (!self) {
                    return;
                }
                auto &selection = *self->m_selection;
                // Asked again at the time of the tap, as the selection may have changed since the
                // tile was drawn.
                if (selection.isSelected(scene.id())) {
                    selection.clearSelection();
                } else {
                    selection.setSelection({scene});
                }
                // Closing comes last, so that the selection is already up to date for code that
                // continues once the sheet is closed.
                QvSideSheet::closeWithResult({}, self);
            },
            false, m_selection->isSelected(scene.id()), m_texts);
        // The size is read before the tile is added, so numbering starts at 0.
        tile->setObjectName(QStringLiteral("SceneSelectionTile_%1").arg(tiles.size()));
        tiles.push_back(tile);
    }
    const int spacing = qRound(12 * Insets::scale());
    setSlot(m_content,
            new TileWrap(std::move(tiles),
                         TileWrapOptions{
                             .tileWidth =
                                 [](QSize window) {
                                     return QvResponsive::isPhone(window)
                                                ? window.width()
                                                : qRound(QvResponsive::maxColumnWidth());
                                 },
                             .spacing = spacing,
                             .bottomSpace = spacing,
                             .centred = false,
                             .tileHeight = qRound(QvResponsive::scenesOutputSelectionHeight()),
                         }));
}

} // namespace orbilume::presentation
