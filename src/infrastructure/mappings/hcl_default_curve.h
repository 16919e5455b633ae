#pragma once

#include "infrastructure/rest_api/rest_caller/api_utils.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace orbilume::infrastructure {

/// The colour-temperature curve every new HCL sequencer receives: one
/// colour-sequencer module in its JSON form, read from the application's
/// asset, without its "id" and "name".
class HclDefaultCurve
{
public:
    /// `loadAsset` gives the asset's text.
    explicit HclDefaultCurve(std::function<QString()> loadAsset);

    /// A new object for every call; throws `dto::JsonTypeError` when the
    /// asset is no JSON object.
    QCoro::Task<Json> asJson() const;

private:
    std::function<QString()> m_loadAsset;
};

} // namespace orbilume::infrastructure
