#pragma once

#include "domain/entity.h"

#include <QStringList>

namespace orbilume::domain {

/// A twilight switch: calls its switch-on scenes when a light sensor's value
/// falls to `setLevel - hysteresis` and its switch-off scenes when it rises
/// to `setLevel + hysteresis`. The id is the gateway id of its
/// threshold-control task module. Ordered like every entity: equal names by
/// id, otherwise by name.
class ThresholdSwitch : public Entity
{
public:
    ThresholdSwitch(Name name, QString id, double hysteresis, double setLevel,
                    QStringList switchOffSceneIds, QStringList switchOnSceneIds, bool active);

    /// Half the distance between the two levels.
    double hysteresis() const { return m_hysteresis; }
    /// The middle between the two levels.
    double setLevel() const { return m_setLevel; }
    const QStringList &switchOffSceneIds() const { return m_switchOffSceneIds; }
    const QStringList &switchOnSceneIds() const { return m_switchOnSceneIds; }
    bool active() const { return m_active; }

    /// `setLevel - hysteresis`, rounded half up.
    int switchOnLevel() const;
    /// `setLevel + hysteresis`, rounded half up.
    int switchOffLevel() const;

    /// Stores a pair of whole-number levels as the middle and half the distance.
    ThresholdSwitch withLevels(int switchOnLevel, int switchOffLevel) const;
    ThresholdSwitch copyWith(std::optional<bool> active = std::nullopt,
                             std::optional<Name> name = std::nullopt) const;

    /// "ThresholdSwitch(name: ..., id: ..., hysteresis: ..., ...)".
    QString toString() const;

    bool operator==(const ThresholdSwitch &) const = default;

private:
    double m_hysteresis;
    double m_setLevel;
    QStringList m_switchOffSceneIds;
    QStringList m_switchOnSceneIds;
    bool m_active;
};

size_t qHash(const ThresholdSwitch &thresholdSwitch, size_t seed = 0);

} // namespace orbilume::domain
