#pragma once

#include "core/subscription.h"
#include "domain/scenes/light_scene.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class EventScenesSelectionCubit;
}

namespace orbilume::presentation {

/// The content of the event editor's scene choice: one tab "Scenes" over
/// the plain scenes as tiles ("SceneSelectionTile"), scene groups
/// first, then by name; the chosen one marked. Empty until the scenes are
/// read.
class EventSceneChoiceContent : public QWidget
{
    Q_OBJECT

public:
    EventSceneChoiceContent(std::shared_ptr<application::EventScenesSelectionCubit> choice,
                            const l10n::AppLocalizations &texts,
                            std::function<void(domain::LightScene)> onChosen,
                            QWidget *parent = nullptr);

private:
    void render();

    std::shared_ptr<application::EventScenesSelectionCubit> m_choice;
    const l10n::AppLocalizations &m_texts;
    std::function<void(domain::LightScene)> m_onChosen;
    QWidget *m_tiles;
    core::Subscription m_states;
};

/// Opens the scene choice as a modal bottom sheet over `context`'s window.
/// A tapped scene closes it, even the chosen one; the scene comes back.
/// The choice's holder is closed with the sheet.
QCoro::Task<std::optional<domain::LightScene>>
showEventSceneChoice(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                     std::shared_ptr<application::EventScenesSelectionCubit> choice);

} // namespace orbilume::presentation
