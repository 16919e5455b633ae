#pragma once

#include <memory>

class QWidget;

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::application {
class SelectedGroupsCubit;
}

namespace orbilume::app {

class SessionContext;

/// Puts the sensors tab into the inputs page `inputsPage`, with its holders:
/// the session's device lists, filter and identify holder, the page's group
/// selection, and a selection and live-event holder of its own, closed with
/// the tab.
void addSensorsTab(QWidget *inputsPage, core::ServiceRegistry &registry,
                   const SessionContext &session,
                   std::shared_ptr<application::SelectedGroupsCubit> groupSelection);

} // namespace orbilume::app
