#pragma once

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::app {

/// What the screens share: the theme, the localised texts in the system's
/// language (English when it is not one of the ten), the dialog service,
/// and the structure-file import that the preview and structure screens use.
void registerUiModule(core::ServiceRegistry &registry);

} // namespace orbilume::app
