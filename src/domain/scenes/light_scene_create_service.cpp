/*
 * Stores a new scene through the repository and, when a template is given, writes its settings
 * onto the stored scene in a second step.
 */
#include "light_scene_create_service.h"

#include "light_scene_repository.h"

namespace orbilume::domain {

LightSceneCreateService::LightSceneCreateService(std::shared_ptr<LightSceneRepository> repository)
    : m_repository(std::move(repository))
{}

QCoro::Task<LightScene>
LightSceneCreateService::createScene(QString iconTag, QString name,
                                     std::optional<LightScene> templateScene)
{
    auto alive = m_lifetime.token();
    auto creating = m_repository->create(LightScene::createNew(iconTag, name));
    LightScene created = co_await creating;
    if (!templateScene) {
        co_return created;
    }
    // The service may be destroyed during the suspension above, so its token is checked before
    // m_repository is used again.
    alive.ensure();
    auto writing = m_repository->update(created.copySettingsFromTemplate(*templateScene));
    LightScene written = co_await writing;
    co_return written;
}

} // namespace orbilume::domain
