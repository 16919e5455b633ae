#pragma once

#include "device_enums.h"
#include "logical_device.h"

#include "core/ordered_map.h"
#include "core/ordered_set.h"

#include <QMetaType>

#include <optional>
#include <vector>

namespace orbilume::domain {

/// A piece of hardware on a DALI line with its product data and bus
/// address; it provides one or more logical devices. Equal by id and shown
/// name only (the `Entity` equality).
class PhysicalDevice : public Entity
{
public:
    /// Stored names count only behind this prefix; the system never writes
    /// physical-device names itself.
    static QString namePrefix() { return QStringLiteral("QvName--"); }

    struct Fields
    {
        QString id = {};
        QString storedName = {};
        DeviceType type = DeviceType::light;
        std::optional<QString> gtin = std::nullopt;
        std::optional<QString> manufacturer = std::nullopt;
        std::optional<QString> productName = std::nullopt;
        core::OrderedSet<QString> logicalDeviceIds = {};
        QString deviceInterfaceId = {};
        DeviceLocation location = DeviceLocation::unknown;
        std::optional<QString> userDescription = std::nullopt;
        DeviceStatus status = DeviceStatus::ok;
        std::optional<QString> daliAddress = std::nullopt;
    };

    explicit PhysicalDevice(Fields fields);

    /// The validated name behind the prefix; the empty name for a stored
    /// name without the prefix, or whose rest is no valid name.
    static Name shownName(const QString &storedName);

    DeviceType type() const { return m_fields.type; }
    /// "0x" and twelve lower-case hexadecimal digits: the catalogue key.
    const std::optional<QString> &gtin() const { return m_fields.gtin; }
    const std::optional<QString> &manufacturer() const { return m_fields.manufacturer; }
    const std::optional<QString> &productName() const { return m_fields.productName; }
    const core::OrderedSet<QString> &logicalDeviceIds() const { return m_fields.logicalDeviceIds; }
    const QString &deviceInterfaceId() const { return m_fields.deviceInterfaceId; }
    DeviceLocation location() const { return m_fields.location; }
    const std::optional<QString> &userDescription() const { return m_fields.userDescription; }
    DeviceStatus status() const { return m_fields.status; }
    const std::optional<QString> &daliAddress() const { return m_fields.daliAddress; }

    /// Manufacturer, a blank only when it is not empty, then the product name.
    QString productDescription() const;
    /// The gateway's own built-in pushbutton.
    bool isInternalSwitch() const;

    /// Two sensors order by product description (natural order, ignoring
    /// case), then by id; everything else by `Entity::compareTo`.
    int compareTo(const PhysicalDevice &other) const;

    virtual bool equals(const PhysicalDevice &other) const { return Entity::operator==(other); }

private:
    Fields m_fields;
};

/// Any physical device, virtual lights included, held by value.
using AnyPhysicalDevice = ValueHandle<PhysicalDevice>;

/// A tunable-white light the gateway forms from two channel luminaires.
class VirtualLight : public PhysicalDevice
{
public:
    using Channels = core::OrderedMap<LightChannel, PhysicalDevice>;

    VirtualLight(QString id, QString storedName, Channels channels);

    const Channels &channels() const { return m_channels; }

private:
    Channels m_channels;
};

/// The lights by type: virtual lights first, then the lights whose logical
/// light is tunable white, dimmable, emergency, on/off, unknown, each group
/// by id. A non-virtual device without its light in `lights` is dropped.
core::OrderedSet<AnyPhysicalDevice> sortLightsByType(const std::vector<AnyPhysicalDevice> &devices,
                                                     const std::vector<Light> &lights);

/// Counts of the installation.
struct PhysicalDeviceCount
{
    int lights = 0;   // lights that are not virtual
    int sensors = 0;  // distinct physical sensors
    int switches = 0; // distinct pushbutton couplers

    bool operator==(const PhysicalDeviceCount &) const = default;
};

} // namespace orbilume::domain

// Carried as navigation data to the devices tab.
Q_DECLARE_METATYPE(orbilume::domain::AnyPhysicalDevice)
