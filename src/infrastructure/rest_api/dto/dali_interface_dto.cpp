/*
 * Defines the DALI interface DTOs and builds the index that leads from a logical device id to the
 * DALI data of its physical device. The index starts from a resource map: a whole JSON object is
 * wrapped as a ResourceMap, so both entry points share fromResources. That method finds the
 * interfaces entry, decides whether device resources are nested in it or lie beside it, and passes
 * each one to addDevice. There the ids are cut out of the device's urls by position, and the
 * decoded device is filed under each id.
 */
#include "dali_interface_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(DaliInstance)
ORBILUME_DTO_DEFINE(DaliInterfaces)
ORBILUME_DTO_DEFINE(DaliInstanceDetails)
ORBILUME_DTO_DEFINE(DaliAddress)
ORBILUME_DTO_DEFINE(DaliDeviceInformation)

QString DaliInstance::idFromTechUrl(const QString &techUrl)
{
    // Splitting keeps empty pieces, so there is at least one and last() is valid even for an empty
    // url. "a/b/7" gives "7", but "a/b/7/" gives an empty id.
    return techUrl.split(QLatin1Char('/')).last();
}

namespace {

constexpr std::string_view interfacesPath = "rest/mods/dali/interfaces";
// The closing slash keeps the interfaces entry itself, and any path that merely begins with the
// same letters, from matching.
const QString interfacesPrefix = QStringLiteral("rest/mods/dali/interfaces/");

/// The piece at `index` of the url split at "/"; a url with too few pieces
/// fails like an index out of range.
QString urlPiece(const QString &url, qsizetype index)
{
    // Empty pieces count: "a/b/c/7" has "7" at index 3, but a leading slash would add an empty
    // first piece and move it to index 4.
    const QStringList pieces = url.split(QLatin1Char('/'));
    if (index >= pieces.size()) {
        throw std::out_of_range(
            QStringLiteral("url \"%1\" has no piece %2").arg(url).arg(index).toStdString());
    }
    return pieces.at(index);
}

/// The text of a url key that may be absent or null.
std::optional<QString> optionalUrl(const Json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    // Only an absent or null key means "no url"; a value of another kind, such as a number, throws
    // here.
    return detail::Codec<QString>::decode(*found, key);
}

// Returns the array under `key` after checking all its elements, so callers can search each one as
// an object. The key must exist, which callers test with contains(); a key that is present but
// null is refused as not being an array. The result refers into `object` and lives no longer than
// it.
const Json &objectArray(const Json &object, const char *key)
{
    const Json &array = object.at(key);
    if (!array.is_array()) {
        detail::throwTypeError(key, "an array", array);
    }
    for (const Json &element : array) {
        if (!element.is_object()) {
            detail::throwTypeError(key, "an array of objects", element);
        }
    }
    return array;
}

/// A resource map given as one JSON object.
class JsonResourceMap final : public ResourceMap
{
public:
    explicit JsonResourceMap(const Json &map)
        : m_map(map)
    {}

    // Hands out a copy of the resource, so the result does not depend on the map's lifetime.
    std::optional<Json> find(std::string_view path) const override
    {
        const auto found = m_map.find(std::string(path));
        return found == m_map.end() ? std::nullopt : std::optional<Json>(*found);
    }
    // Walks the entire map and compares each key, so the cost grows with the map and not with the
    // number of matches.
    void forEachUnder(std::string_view prefix, const Visit &visit) const override
    {
        for (const auto &[key, value] : m_map.items()) {
            if (std::string_view(key).starts_with(prefix)) {
                visit(key, value);
            }
        }
    }

private:
    // Not owned: the JSON object must outlive this wrapper.
    const Json &m_map;
};

} // namespace

// The shape is checked first because the wrapper looks up keys and walks members as those of an
// object. The temporary wrapper lasts until fromResources returns, and the result keeps no
// reference to it.
DaliDeviceInformationList DaliDeviceInformationList::fromJson(const Json &resourceMap)
{
    if (!resourceMap.is_object()) {
        detail::throwTypeError("resource map", "an object", resourceMap);
    }
    return fromResources(JsonResourceMap(resourceMap));
}

// Needs the interfaces entry even when the devices lie beside it, since its keys decide which of
// the two layouts is read.
DaliDeviceInformationList DaliDeviceInformationList::fromResources(const ResourceMap &resources)
{
    const std::optional<Json> interfaces = resources.find(interfacesPath);
    if (!interfaces || !interfaces->is_object()) {
        // An absent entry is reported like a null one: expected an object, got null.
        detail::throwTypeError(interfacesPath, "an object", interfaces.value_or(Json()));
    }
    const std::string prefix = interfacesPrefix.toStdString();
    // A single nested device path selects the nested layout for the whole map; resources beside
    // the entry are then not read.
    bool nested = false;
    for (const auto &[key, value] : interfaces->items()) {
        Q_UNUSED(value)
        if (std::string_view(key).starts_with(prefix)) {
            nested = true;
            break;
        }
    }

    DaliDeviceInformationMap result;
    const auto addDevice = [&](std::string_view key, const Json &device) {
        const QString path = detail::keyText(key);
        // Both callers pass paths that start with the prefix, whose four slashes guarantee a piece
        // 4. For "rest/mods/dali/interfaces/2/devices/9" it is "2"; paths that do not continue
        // with "/devices/" are skipped below.
        const QString interfaceId = path.split(QLatin1Char('/')).at(4);
        if (!path.startsWith(interfacesPrefix + interfaceId + QStringLiteral("/devices/"))) {
            return;
        }
        if (!device.is_object()) {
            detail::throwTypeError(key, "an object", device);
        }

        // One physical device can carry several logical ones, so all its ids are gathered first.
        // The id is piece 3 of publicUrl but piece 4 of the sensor urls, which are one level
        // deeper.
        QStringList candidates;
        if (const auto url = optionalUrl(device, "publicUrl")) {
            candidates.append(urlPiece(*url, 3));
        }
        for (const char *sensorKey :
             {"publicBrightnessSensorUrl", "publicMovementSensorUrl",
              "publicBrightnessSensorDiffuseUrl", "publicBrightnessSensorSpotUrl"}) {
            if (const auto url = optionalUrl(device, sensorKey)) {
                candidates.append(urlPiece(*url, 4));
            }
        }
        if (device.contains("instances")) {
            for (const Json &instance : objectArray(device, "instances")) {
                const auto found = instance.find("instanceUrl");
                const QString url = (found == instance.end() || found->is_null())
                                        ? QString()
                                        : detail::jsonText(*found);
                const QStringList pieces = url.split(QLatin1Char('/'));
                // Other lengths are passed over without an error, unlike the urls above, where too
                // few pieces throw. An absent or null instanceUrl becomes an empty text with one
                // piece and is passed over too.
                if (pieces.size() == 5) {
                    candidates.append(pieces.at(4));
                }
            }
        }
        // Decoding happens once per id. A device that yields no id is never decoded, so missing
        // required fields in it raise no error.
        for (const QString &candidate : candidates) {
            result.set(candidate, DaliDeviceInformation::fromJson(device));
        }
        // Each button has its own id, and all of them lead to the data of the device that carries
        // them. A button without publicUrl is left out.
        if (device.contains("buttonParameters")) {
            for (const Json &button : objectArray(device, "buttonParameters")) {
                if (const auto url = optionalUrl(button, "publicUrl")) {
                    result.set(urlPiece(*url, 4), DaliDeviceInformation::fromJson(device));
                }
            }
        }
    };
    if (nested) {
        for (const auto &[key, device] : interfaces->items()) {
            if (std::string_view(key).starts_with(prefix)) {
                addDevice(key, device);
            }
        }
    } else {
        // Most of a whole configuration lies elsewhere: only the resources
        // under the interfaces are read.
        resources.forEachUnder(prefix, addDevice);
    }
    return DaliDeviceInformationList(std::move(result));
}

QString DaliDeviceInformationList::toString() const
{
    return QStringLiteral("DaliDeviceInformationList(deviceInformations: ")
           + detail::Codec<DaliDeviceInformationMap>::print(m_deviceInformations)
           + QLatin1Char(')');
}

std::size_t DaliDeviceInformationList::hashValue(std::size_t seed) const
{
    return detail::Codec<DaliDeviceInformationMap>::hash(m_deviceInformations, seed);
}

} // namespace orbilume::infrastructure::dto
