#pragma once

#include "application/platform_interfaces/keep_screen_awake.h"

#include <stdexcept>
#include <vector>

namespace orbilume::test {

/// Records every switch of keeping the screen awake; refuses when told to.
class RecordingKeepScreenAwake final : public application::KeepScreenAwake
{
public:
    QCoro::Task<> toggle(bool enable) override
    {
        if (refuse) {
            throw std::runtime_error("screen saver refused");
        }
        toggles.push_back(enable);
        co_return;
    }

    std::vector<bool> toggles;
    bool refuse = false;
};

} // namespace orbilume::test
