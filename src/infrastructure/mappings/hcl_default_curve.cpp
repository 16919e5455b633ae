/*
 * Calls the loader afresh for each curve, so nothing is cached and a failed parse reaches the
 * caller at its await.
 */
#include "hcl_default_curve.h"

namespace orbilume::infrastructure {

HclDefaultCurve::HclDefaultCurve(std::function<QString()> loadAsset)
    : m_loadAsset(std::move(loadAsset))
{}

QCoro::Task<Json> HclDefaultCurve::asJson() const
{
    Json curve = decodeJsonObject(m_loadAsset());
    curve.erase("id");
    curve.erase("name");
    co_return curve;
}

} // namespace orbilume::infrastructure
