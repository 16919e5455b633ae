/*
 * Shows the available scenes as tiles in a bottom sheet and returns the tapped one. The content
 * widget redraws its tiles whenever the selection object reports a new state, and passes a tap to
 * a callback. The coroutine supplies that callback: it stores the scene and closes the sheet, and
 * once the sheet is done the coroutine closes the selection object and hands the result back.
 */
#include "event_scene_choice_sheet.h"

#include "tile_wrap.h"

#include "application/schedules/event_scenes_selection_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_tab.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

// The tile slot is created before the layout that holds it, and the first `render()` comes after
// the subscription, so the current scenes appear without waiting for a change.
EventSceneChoiceContent::EventSceneChoiceContent(
    std::shared_ptr<application::EventScenesSelectionCubit> choice,
    const l10n::AppLocalizations &texts, std::function<void(domain::LightScene)> onChosen,
    QWidget *parent)
    : QWidget(parent)
    , m_choice(std::move(choice))
    , m_texts(texts)
    , m_onChosen(std::move(onChosen))
    , m_tiles(makeSlot())
{
    setObjectName(QStringLiteral("EventSceneChoice"));
    auto *tabs = new QvTabBar({new QvTab(std::nullopt, texts.simple_text_constant_scenes(2))});
    auto *padded = new QWidget;
    auto *paddedColumn = new QVBoxLayout(padded);
    const int padding = qRound(12 * Insets::scale());
    paddedColumn->setContentsMargins(padding, padding, padding, padding);
    paddedColumn->addWidget(m_tiles);
    paddedColumn->addStretch();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tabs);
    column->addWidget(new QvScrollArea(padded), 1);
    m_states = follow(this, m_choice->stream(), &EventSceneChoiceContent::render);
    render();
}

void EventSceneChoiceContent::render()
{
    const application::EventScenesSelectionState &state = m_choice->state();
    // The state is read-only here, so the scenes are copied into a list that can be sorted.
    std::vector<domain::LightScene> scenes(state.availableScenes.begin(),
                                           state.availableScenes.end());
    // The comparison returns a negative, zero or positive number; `< 0` turns it into the strict
    // "comes before" that `std::sort` requires, while `<= 0` would break it for equal scenes.
    std::sort(scenes.begin(), scenes.end(),
              [](const domain::LightScene &a, const domain::LightScene &b) {
                  return domain::SceneGroup::sortSceneGroupsBeforeLightScenes(a, b) < 0;
              });
    QPointer<EventSceneChoiceContent> self(this);
    std::vector<QWidget *> tiles;
    for (const domain::LightScene &scene : scenes) {
        auto *tile = new QvSelectOutputTile(
            nullptr, &scene,
            [self, scene] {
                if (self && self->m_onChosen) {
                    self->m_onChosen(scene);
                }
            },
            false, state.isSceneSelected(scene), m_texts);
        tile->setObjectName(QStringLiteral("SceneSelectionTile"));
        tiles.push_back(tile);
    }
    const int spacing = qRound(8 * Insets::scale());
    setSlot(m_tiles,
            new TileWrap(std::move(tiles),
                         TileWrapOptions{
                             .tileWidth = &TileWrap::sceneChoiceTileWidth,
                             .spacing = spacing,
                             .bottomSpace = 0,
                             .centred = true,
                             .tileHeight = qRound(QvResponsive::scenesOutputSelectionHeight()),
                         }));
}

QCoro::Task<std::optional<domain::LightScene>>
showEventSceneChoice(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                     std::shared_ptr<application::EventScenesSelectionCubit> choice)
{
    // Shared between the coroutine and the tap callback, which runs while the coroutine is
    // waiting. It stays empty when the sheet is closed without a tap.
    auto chosen = std::make_shared<std::optional<domain::LightScene>>();
    if (context) {
        // Known once the sheet exists, so that a tap knows what to close.
        auto sheetOf = std::make_shared<QPointer<QWidget>>();
        auto *content =
            new EventSceneChoiceContent(choice, texts, [chosen, sheetOf](domain::LightScene scene) {
                *chosen = std::move(scene);
                // The scene is stored before the route is popped, so it is in place when the
                // waiting coroutine goes on.
                if (*sheetOf) {
                    QvOverlayHost::popRouteOf(*sheetOf);
                }
            });
        const QSize window = QvResponsive::windowSize(context);
        // The height is 60 percent of the window's: 480 for a window 800 high.
        auto *sheet = new QvBottomSheet(content, nullptr, qRound(window.height() * 0.6), window);
        sheet->setObjectName(QStringLiteral("EventSceneChoiceSheet"));
        *sheetOf = sheet;
        auto showing = QvBottomSheet::showModal(context, sheet);
        co_await showing;
    }
    // Reached with or without a context and with or without a choice, so the selection object is
    // closed in these cases too. The content received a copy of the pointer, which leaves this one
    // valid here.
    auto closing = choice->close();
    co_await closing;
    co_return *chosen;
}

} // namespace orbilume::presentation
