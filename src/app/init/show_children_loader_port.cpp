/*
 * Gathers the session's caches and the show-children API from the registry into one loader. The
 * lookups run at once, so the session's APIs must already be registered when this is called, and
 * the loader keeps working on the objects found then.
 */
#include "show_children_loader_port.h"

#include "core/service_registry.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"
#include "infrastructure/rest_api/rest_api/group_rest_api.h"
#include "infrastructure/rest_api/rest_api/rest_device_type_info_api.h"
#include "infrastructure/rest_api/rest_api/rest_show_children_api.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/show_children_configuration_loader.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"

namespace orbilume::app {

using namespace infrastructure;

std::shared_ptr<domain::OrbilumeInitialConfigurationLoader>
showChildrenLoaderPort(core::ServiceRegistry &registry)
{
    // Every cache is the unnamed lookup: the session's decorators.
    ShowChildrenFillTargets targets{
        registry.get<TaskModuleRestApi>(),
        std::dynamic_pointer_cast<ICachableApi>(registry.get<ISensorGroupRestApi>()),
        std::dynamic_pointer_cast<ICachableApi>(registry.get<IGroupRestApi>()),
        std::dynamic_pointer_cast<ICachableApi>(registry.get<IDeviceRestApi>()),
        std::dynamic_pointer_cast<ICachableApi>(registry.get<ISceneRestApi>()),
        registry.get<RestDeviceTypeInfoApi>(),
        registry.get<StructureRestApi>(),
    };
    // A cast above gives a null target, with no error at that point, when the registered object
    // does not implement ICachableApi. The targets are filled by position, so their order has to
    // match the struct's members.
    return std::make_shared<ShowChildrenConfigurationLoader>(registry.get<IRestShowChildrenApi>(),
                                                             std::move(targets));
}

} // namespace orbilume::app
