#pragma once

#include "core/stream.h"

#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

/// Where the program stands in its platform lifecycle: in the foreground
/// (`resumed`), visible without focus (`inactive`), hidden or suspended.
enum class AppLifecycleState
{
    resumed,
    inactive,
    hidden,
    paused,
};

/// Reports the program's lifecycle changes.
class IAppLifecycle
{
public:
    virtual ~IAppLifecycle() = default;
    virtual core::Stream<AppLifecycleState> changes() const = 0;
};

} // namespace orbilume::application
