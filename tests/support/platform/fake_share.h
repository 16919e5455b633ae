#pragma once

#include "application/platform_interfaces/share.h"

#include <vector>

namespace orbilume::test {

/// Sharing that records each offer and answers `result`.
class FakeShare final : public application::Share
{
public:
    bool result = true;
    std::vector<QStringList> shared;

    QCoro::Task<bool> shareFiles(QStringList paths, std::optional<QRect> = {}) override
    {
        shared.push_back(paths);
        co_return result;
    }
};

} // namespace orbilume::test
