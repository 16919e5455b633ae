/*
 * Answers what a set of device features covers, by way of one set difference. `supports()` merges
 * its up to three request arguments into one set, passes it to `missing()` and succeeds when
 * nothing is left over. Neither method changes the set it is called on.
 */
#include "device_feature.h"

#include <QHashFunctions>
#include <QStringList>

namespace orbilume::domain {

QString toString(DeviceFeature feature)
{
    switch (feature) {
    case DeviceFeature::onoff: return QStringLiteral("DeviceFeature.onoff");
    case DeviceFeature::dimmable: return QStringLiteral("DeviceFeature.dimmable");
    case DeviceFeature::wwcw: return QStringLiteral("DeviceFeature.wwcw");
    case DeviceFeature::emergency: return QStringLiteral("DeviceFeature.emergency");
    case DeviceFeature::motionSensing: return QStringLiteral("DeviceFeature.motionSensing");
    case DeviceFeature::lightSensing: return QStringLiteral("DeviceFeature.lightSensing");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("DeviceFeature.onoff");
}

bool FeatureSet::supports(std::optional<DeviceFeature> feature,
                          const std::optional<FeatureSet> &featureSet,
                          const std::optional<core::OrderedSet<DeviceFeature>> &features) const
{
    core::OrderedSet<DeviceFeature> requested;
    if (featureSet) {
        requested.insertAll(featureSet->features());
    }
    if (features) {
        requested.insertAll(*features);
    }
    if (feature) {
        requested.insert(*feature);
    }
    // For a set of onoff and dimmable, a request for dimmable and wwcw leaves wwcw missing and
    // gives false.
    return missing(FeatureSet(std::move(requested))).isEmpty();
}

FeatureSet FeatureSet::missing(const FeatureSet &required) const
{
    core::OrderedSet<DeviceFeature> result;
    // Walks `required`, not the own features, so extra features of this set never show up in the
    // result.
    for (const DeviceFeature feature : required.features()) {
        if (!m_features.contains(feature)) {
            result.insert(feature);
        }
    }
    return FeatureSet(std::move(result));
}

QString FeatureSet::toString() const
{
    QStringList names;
    for (const DeviceFeature feature : m_features) {
        // The `domain::` prefix is needed because the member `toString()` hides the free function.
        names << domain::toString(feature);
    }
    return QStringLiteral("FeatureSet({") + names.join(QStringLiteral(", ")) + QStringLiteral("})");
}

size_t qHash(const FeatureSet &set, size_t seed)
{
    // Order-independent, like the equality.
    size_t bits = 0;
    for (const DeviceFeature feature : set.features()) {
        // Each feature owns one bit, so dimmable (1) and lightSensing (5) give 2 | 32 = 34 in
        // either order. The enumerator values must stay below the bit width of size_t.
        bits |= size_t(1) << int(feature);
    }
    return ::qHash(bits, seed);
}

} // namespace orbilume::domain
