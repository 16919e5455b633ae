#pragma once

// The lighting stand-in with the caching APIs, the mappings and the light
// scene repository over it, and its log of writes.

#include "infrastructure/rest_api/cached_rest_api/cached_group_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_scene_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_sensor_group_rest_api.h"
#include "infrastructure/rest_api/lighting_gateway.h"
#include "infrastructure/scenes/rest_light_scene_repository.h"

#include <memory>

namespace orbilume::test {

struct LightManagementGateway : LightingGateway
{
    // The base class is complete before this body runs, so `caller` is ready. The order matters:
    // each object takes the ones built above it, and a member used before its assignment would be
    // passed on as a null pointer.
    LightManagementGateway()
    {
        using namespace infrastructure;
        taskModules = std::make_shared<TaskModuleRestApi>(caller);
        sensorGroups = std::make_shared<CachedSensorGroupRestApi>(
            std::make_shared<SensorGroupRestApi>(caller));
        groups =
            std::make_shared<CachedGroupRestApi>(std::make_shared<GroupRestApi>(caller), caller);
        sceneApi = std::make_shared<CachedSceneRestApi>(std::make_shared<ScenesRestApi>(caller));
        taskModuleMapping = std::make_shared<TaskModuleMapping>(taskModules, sensorGroups);
        // The default curve comes from a callback with a fixed document whose colour sequence is
        // empty.
        aggregatedGroups = std::make_shared<AggregatedGroupMapping>(
            AggregatedGroup::Collaborators{taskModules, sensorGroups, taskModuleMapping, groups,
                                           std::make_shared<HclDefaultCurve>([] {
                                               return QStringLiteral(R"({"colorSequence":[]})");
                                           })});
        scenes = std::make_shared<RestLightSceneRepository>(RestLightSceneRepository::Collaborators{
            aggregatedGroups, sceneApi, groups, taskModules});
    }

    /// Every write since the last `clearLog`, batch messages one by one, as
    /// "METHOD path body" or "DELETE path parameters"; reads are left out.
    QStringList writes() const
    {
        QStringList result;
        const QStringList requests = log();
        // `batchMessages` takes a position in the whole log, so the loop counts reads too: with a
        // read first and a batch second, the batch is asked for as 1.
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const QString &request = requests.at(i);
            // The space and brace after "rest" keep out posts to longer paths such as "POST rest/x
            // {".
            const QStringList messages = request.startsWith(QStringLiteral("POST rest {"))
                                             ? batchMessages(std::size_t(i))
                                             : QStringList{request};
            for (const QString &message : messages) {
                // Checked after unpacking, so reads inside a batch are dropped as well.
                if (!message.startsWith(QStringLiteral("GET "))) {
                    result.append(message);
                }
            }
        }
        return result;
    }

    /// Replaces the document at `path` with the JSON text.
    void set(const QString &path, const char *json)
    {
        standIn->setResource(path, nlohmann::ordered_json::parse(json));
    }

    std::shared_ptr<infrastructure::TaskModuleRestApi> taskModules;
    std::shared_ptr<infrastructure::CachedSensorGroupRestApi> sensorGroups;
    std::shared_ptr<infrastructure::CachedGroupRestApi> groups;
    std::shared_ptr<infrastructure::CachedSceneRestApi> sceneApi;
    std::shared_ptr<infrastructure::TaskModuleMapping> taskModuleMapping;
    std::shared_ptr<infrastructure::AggregatedGroupMapping> aggregatedGroups;
    std::shared_ptr<infrastructure::RestLightSceneRepository> scenes;
};

} // namespace orbilume::test
