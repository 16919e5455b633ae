#pragma once

#include <memory>

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::application {
class FilePicker;
class IWifiConnectionRepository;
class KeepScreenAwake;
} // namespace orbilume::application

namespace orbilume::app {

/// The platform services: package information, preferences, permissions
/// and their rationales, files and saving them, sharing, deep links, the
/// application's life cycle, the PC's connectivity (`wifiRepository`, or
/// the platform's), the PC's address as the gateway reaches it, and
/// keeping the screen awake (`keepScreenAwake`, or the desktop's screen
/// saver), and the file dialogs (`filePicker`, or the platform's).
void registerPlatformModule(core::ServiceRegistry &registry,
                            std::shared_ptr<application::IWifiConnectionRepository> wifiRepository,
                            std::shared_ptr<application::KeepScreenAwake> keepScreenAwake,
                            std::shared_ptr<application::FilePicker> filePicker = nullptr);

} // namespace orbilume::app
