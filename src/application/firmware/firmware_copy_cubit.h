#pragma once

#include "core/state_holder.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange
#include <variant>

namespace orbilume::domain {
class OrbilumeFirmwareUpdateAdapter;
}

namespace orbilume::application {

/// Puts the firmware delivered with the program into the documents folder,
/// so that it is there before any update starts. It has no state.
class FirmwareCopyCubit : public core::StateHolder<std::monostate>
{
public:
    explicit FirmwareCopyCubit(std::shared_ptr<domain::OrbilumeFirmwareUpdateAdapter> adapter);

    /// Fails when the program carries no firmware or it cannot be copied.
    QCoro::Task<> copyAssetsToDocuments();

private:
    std::shared_ptr<domain::OrbilumeFirmwareUpdateAdapter> m_adapter;
};

} // namespace orbilume::application
