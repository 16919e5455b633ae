#pragma once

#include <QCoro/QCoroTask>

namespace orbilume::application {

/// Keeps the screen (and the session) from going idle while the program
/// needs to stay active, for instance while live events are followed.
class KeepScreenAwake
{
public:
    virtual ~KeepScreenAwake() = default;
    /// Switches keeping the screen awake on or off; may throw when the
    /// platform refuses.
    virtual QCoro::Task<> toggle(bool enable) = 0;
};

} // namespace orbilume::application
