#pragma once

#include <QCoro/QCoroTask>
#include <QRect>
#include <QStringList>

#include <optional>

namespace orbilume::application {

/// Hands files to the platform so the user can pass them on.
class Share
{
public:
    virtual ~Share() = default;
    /// Offers the files at `paths`; `origin` is where the offer is anchored on
    /// screen when the platform shows one. True when the platform reports success.
    virtual QCoro::Task<bool> shareFiles(QStringList paths, std::optional<QRect> origin = {}) = 0;
};

} // namespace orbilume::application
