/*
 * Turns the stored record of a DALI device into an entity with a checked display name, and puts
 * such devices in order. Construction passes the stored name through shownName, so the entity
 * carries either a validated name or the empty one. A virtual light fills the same record itself
 * and takes its interface from the cold-white channel. sortLightsByType joins devices to logical
 * lights by id, spreads them over one bucket per light type and then joins the buckets into the
 * result.
 */
#include "physical_device.h"

#include "domain/natural_compare.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <optional>

namespace orbilume::domain {

// The base class is initialised first, so id and storedName are read before fields is moved from.
PhysicalDevice::PhysicalDevice(Fields fields)
    : Entity(fields.id, shownName(fields.storedName))
    , m_fields(std::move(fields))
{}

Name PhysicalDevice::shownName(const QString &storedName)
{
    // The prefix match is case-sensitive. "QvName--Hall" leaves "Hall", which is shown only if
    // Name::validate allows it.
    if (!storedName.startsWith(namePrefix())) {
        return Name::emptyName();
    }
    const QString rest = storedName.mid(namePrefix().size());
    if (Name::validate(rest) != NameValidity::allowed) {
        return Name::emptyName();
    }
    return Name::withValidation(rest);
}

QString PhysicalDevice::productDescription() const
{
    // A missing manufacturer counts as empty, so a device with neither text gives an empty
    // description.
    QString manufacturer = m_fields.manufacturer.value_or(QString());
    if (!m_fields.productName) {
        return manufacturer;
    }
    return manufacturer.isEmpty() ? *m_fields.productName
                                  : manufacturer + QLatin1Char(' ') + *m_fields.productName;
}

bool PhysicalDevice::isInternalSwitch() const
{
    return m_fields.type == DeviceType::basicSwitch
           && id() == QStringLiteral("rest/mods/dali/interfaces/uart__dev_ttyAPP0/button");
}

int PhysicalDevice::compareTo(const PhysicalDevice &other) const
{
    if (type() == DeviceType::basicSensor && other.type() == DeviceType::basicSensor) {
        const QString mine = productDescription();
        const QString theirs = other.productDescription();
        if (mine == theirs) {
            return compareIdTo(other);
        }
        return naturalCompare(mine.toLower(), theirs.toLower());
    }
    return Entity::compareTo(other);
}

// The id is also the light's only logical id, so it is copied into both places. The channels are
// read for the interface id before they are moved, because the base is built ahead of m_channels.
VirtualLight::VirtualLight(QString id, QString storedName, Channels channels)
    : PhysicalDevice(Fields{
        .id = id,
        .storedName = std::move(storedName),
        .type = DeviceType::light,
        .logicalDeviceIds = {id},
        .deviceInterfaceId = channels.contains(LightChannel::coldWhite)
                                 ? channels.find(LightChannel::coldWhite)->deviceInterfaceId()
                                 : QString(),
        .location = DeviceLocation::unknown,
        .status = DeviceStatus::ok,
    })
    , m_channels(std::move(channels))
{}

core::OrderedSet<AnyPhysicalDevice> sortLightsByType(const std::vector<AnyPhysicalDevice> &devices,
                                                     const std::vector<Light> &lights)
{
    // Buckets in output order: tunable white, dimmable, emergency, on/off, unknown.
    const auto bucketOf = [](LightType type) {
        switch (type) {
        case LightType::tunableWhiteLight: return 0;
        case LightType::dimmableLight: return 1;
        case LightType::emergencyLight: return 2;
        case LightType::onOffLight: return 3;
        case LightType::unknownLight: return 4;
        }
        // Reached only by a value outside the enumerators; the index must stay below the five
        // buckets.
        return 4;
    };
    // A device takes the first of `lights` it provides, found by id rather
    // than by a look through all lights for every device.
    QHash<QString, std::size_t> lightAt;
    lightAt.reserve(qsizetype(lights.size()));
    for (std::size_t index = 0; index < lights.size(); ++index) {
        // For a repeated id the lowest index stays.
        if (!lightAt.contains(lights[index].id())) {
            lightAt.insert(lights[index].id(), index);
        }
    }
    std::array<std::vector<AnyPhysicalDevice>, 5> buckets;
    for (const AnyPhysicalDevice &device : devices) {
        // Placed without a lookup, so a virtual light is kept even when `lights` lacks its id.
        if (device.is<VirtualLight>()) {
            buckets[0].push_back(device);
            continue;
        }
        std::optional<std::size_t> first;
        for (const QString &id : device->logicalDeviceIds()) {
            const auto found = lightAt.constFind(id);
            // The lowest index wins whatever the order of the device's ids: with matches at 5 and
            // 2, the light at 2 decides the bucket.
            if (found != lightAt.cend() && (!first || *found < *first)) {
                first = *found;
            }
        }
        if (first) {
            buckets[size_t(bucketOf(lights[*first].type()))].push_back(device);
        }
    }
    core::OrderedSet<AnyPhysicalDevice> result;
    for (auto &bucket : buckets) {
        std::stable_sort(bucket.begin(), bucket.end(),
                         [](const AnyPhysicalDevice &a, const AnyPhysicalDevice &b) {
                             return a->compareIdTo(*b) < 0;
                         });
        result.insertAll(bucket);
    }
    return result;
}

} // namespace orbilume::domain
