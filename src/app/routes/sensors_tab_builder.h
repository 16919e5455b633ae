#pragma once

#include "domain/orbilume_system/orbilume.h"

#include <memory>
#include <optional>

class QWidget;

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::application {
class EventManagementCubit;
class SelectedGroupsCubit;
class SelectedInputsCubit;
} // namespace orbilume::application

namespace orbilume::app {

class SessionContext;

/// What the sensors tab takes from its inputs page: the holders it shares
/// with the pushbuttons tab and hands on to the details pages, and the
/// connected gateway's variant, whose photo stands for its own sensors.
struct SensorsTabShared
{
    std::shared_ptr<application::SelectedGroupsCubit> groupSelection;
    std::shared_ptr<application::SelectedInputsCubit> selection;
    std::shared_ptr<application::EventManagementCubit> events;
    std::optional<domain::OrbilumeFeature> gatewayVariant = std::nullopt;
};

/// Puts the sensors tab into the inputs page `inputsPage`, with the
/// session's device lists, filter and identify holder and the page's
/// `shared` holders. A sensor opens its input details on the stack that
/// holds the page.
void addSensorsTab(QWidget *inputsPage, core::ServiceRegistry &registry,
                   const SessionContext &session, SensorsTabShared shared);

} // namespace orbilume::app
