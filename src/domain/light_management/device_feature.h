#pragma once

#include "core/ordered_set.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace orbilume::domain {

/// A device capability; `wwcw` is tunable white (colour temperature).
enum class DeviceFeature
{
    onoff,
    dimmable,
    wwcw,
    emergency,
    motionSensing,
    lightSensing,
};

/// "DeviceFeature.<member>".
QString toString(DeviceFeature feature);

/// An immutable set of device features: what a device, group or scene can do,
/// or what a light function needs. Equal when holding the same features.
class FeatureSet
{
public:
    FeatureSet() = default;
    FeatureSet(std::initializer_list<DeviceFeature> features)
        : m_features(features)
    {}
    explicit FeatureSet(core::OrderedSet<DeviceFeature> features)
        : m_features(std::move(features))
    {}

    const core::OrderedSet<DeviceFeature> &features() const { return m_features; }

    /// True when none of the requested features is missing. The request is
    /// the union of `feature`, `featureSet` and `features`; an empty request
    /// is always supported.
    bool
    supports(std::optional<DeviceFeature> feature = std::nullopt,
             const std::optional<FeatureSet> &featureSet = std::nullopt,
             const std::optional<core::OrderedSet<DeviceFeature>> &features = std::nullopt) const;
    bool supports(const FeatureSet &featureSet) const { return supports(std::nullopt, featureSet); }

    /// The features of `required` that this set lacks.
    FeatureSet missing(const FeatureSet &required) const;

    bool isEmpty() const { return m_features.isEmpty(); }
    bool isNotEmpty() const { return !m_features.isEmpty(); }

    /// The union of all given sets; the empty set for none.
    template<typename Range>
    static FeatureSet foldFeaturesFrom(const Range &sets)
    {
        core::OrderedSet<DeviceFeature> result;
        for (const FeatureSet &set : sets) {
            result.insertAll(set.features());
        }
        return FeatureSet(std::move(result));
    }
    static FeatureSet foldFeaturesFrom(std::initializer_list<FeatureSet> sets)
    {
        return foldFeaturesFrom<std::initializer_list<FeatureSet>>(sets);
    }

    /// "FeatureSet({DeviceFeature.onoff, ...})" in insertion order.
    QString toString() const;

    bool operator==(const FeatureSet &) const = default;

private:
    core::OrderedSet<DeviceFeature> m_features;
};

size_t qHash(const FeatureSet &set, size_t seed = 0);

} // namespace orbilume::domain
