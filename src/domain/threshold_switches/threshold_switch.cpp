/*
 * Implements a switch that stores its two levels as a middle and half their distance. The
 * whole-number levels are worked out on each call, and `withLevels` goes the other way. Changes
 * yield a new object and leave the current one as it was.
 */
#include "threshold_switch.h"

#include "domain/value_text.h"

#include <cmath>

namespace orbilume::domain {

namespace {

int roundHalfUp(double value)
{
    // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where `std::round`
    // would give -3.
    return int(std::floor(value + 0.5));
}

QString idsText(const QStringList &ids)
{
    return QLatin1Char('[') + ids.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

ThresholdSwitch::ThresholdSwitch(Name name, QString id, double hysteresis, double setLevel,
                                 QStringList switchOffSceneIds, QStringList switchOnSceneIds,
                                 bool active)
    : Entity(std::move(id), std::move(name))
    , m_hysteresis(hysteresis)
    , m_setLevel(setLevel)
    , m_switchOffSceneIds(std::move(switchOffSceneIds))
    , m_switchOnSceneIds(std::move(switchOnSceneIds))
    , m_active(active)
{}

int ThresholdSwitch::switchOnLevel() const
{
    return roundHalfUp(m_setLevel - m_hysteresis);
}

int ThresholdSwitch::switchOffLevel() const
{
    return roundHalfUp(m_setLevel + m_hysteresis);
}

ThresholdSwitch ThresholdSwitch::withLevels(int switchOnLevel, int switchOffLevel) const
{
    ThresholdSwitch copy = *this;
    // Dividing by 2.0 keeps the half that integer division would lose. Levels 100 and 105 give 2.5
    // and 102.5, from which `switchOnLevel` and `switchOffLevel` get exactly 100 and 105 back.
    copy.m_hysteresis = (switchOffLevel - switchOnLevel) / 2.0;
    copy.m_setLevel = (switchOnLevel + switchOffLevel) / 2.0;
    return copy;
}

ThresholdSwitch ThresholdSwitch::copyWith(std::optional<bool> active,
                                          std::optional<Name> name) const
{
    // An argument without a value keeps the current one, so `false` for `active` still counts as a
    // change. The id is carried over in every case.
    return ThresholdSwitch(name.value_or(this->name()), id(), m_hysteresis, m_setLevel,
                           m_switchOffSceneIds, m_switchOnSceneIds, active.value_or(m_active));
}

QString ThresholdSwitch::toString() const
{
    return detail::TextForm(QStringLiteral("ThresholdSwitch"))
        .field("name", name().text())
        .field("id", id())
        .field("hysteresis", m_hysteresis)
        .field("setLevel", m_setLevel)
        .field("switchOffSceneIds", idsText(m_switchOffSceneIds))
        .field("switchOnSceneIds", idsText(m_switchOnSceneIds))
        .field("active", m_active)
        .text();
}

size_t qHash(const ThresholdSwitch &thresholdSwitch, size_t seed)
{
    // Hashes the stored doubles, not the rounded levels, in line with the memberwise equality.
    return detail::hashFields(seed, thresholdSwitch.id(), thresholdSwitch.name().text(),
                              thresholdSwitch.hysteresis(), thresholdSwitch.setLevel(),
                              thresholdSwitch.switchOffSceneIds(),
                              thresholdSwitch.switchOnSceneIds(), thresholdSwitch.active());
}

} // namespace orbilume::domain
