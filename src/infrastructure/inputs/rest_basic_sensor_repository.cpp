#include "rest_basic_sensor_repository.h"

#include "domain/domain_error.h"

#include <QSet>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

std::optional<QString> technologyUrlOf(const dto::Sensor &sensor)
{
    return sensor.technologyInfo() ? sensor.technologyInfo()->url() : std::nullopt;
}

bool containsId(const std::optional<QString> &url, const QString &id)
{
    return url && url->contains(id);
}

// Compares the sensor's own id with the spot and diffuse URLs of its technology information. Spot
// is tested first and wins if both URLs contain the id; without extended information, or with no
// match, the sensor counts as normal.
domain::LightSensorType lightSensorTypeOf(const dto::Sensor &sensor)
{
    const auto &extended = sensor.extendedTechnologyInfo();
    if (!extended) {
        return domain::LightSensorType::normal;
    }
    if (containsId(extended->publicBrightnessSensorSpotUrl(), sensor.id())) {
        return domain::LightSensorType::spot;
    }
    if (containsId(extended->publicBrightnessSensorDiffuseUrl(), sensor.id())) {
        return domain::LightSensorType::diffuse;
    }
    return domain::LightSensorType::normal;
}

/// The ids of the sensors that belong to some sensor group: gathered once
/// per read, so that each sensor is looked up instead of scanning every group.
QSet<QString> groupedSensorIds(const std::vector<dto::SensorGroup> &groups)
{
    QSet<QString> ids;
    for (const dto::SensorGroup &group : groups) {
        for (const dto::SensorDevice &device : group.devices()) {
            ids.insert(device.id());
        }
    }
    return ids;
}

} // namespace

RestBasicSensorRepository::RestBasicSensorRepository(std::shared_ptr<IDeviceRestApi> devices,
                                                     std::shared_ptr<TaskModuleMapping> taskModules)
    : m_devices(std::move(devices))
    , m_taskModules(std::move(taskModules))
{}

QCoro::Task<RestBasicSensorRepository::Sensors> RestBasicSensorRepository::findAll()
{
    return read(std::nullopt);
}

QCoro::Task<RestBasicSensorRepository::Sensors>
RestBasicSensorRepository::findByIds(core::OrderedSet<QString> ids)
{
    return read(std::move(ids));
}

QCoro::Task<RestBasicSensorRepository::Sensors>
RestBasicSensorRepository::read(std::optional<core::OrderedSet<QString>> ids)
{
    auto alive = m_lifetime.token();
    auto listing = m_devices->getSensorList();
    const dto::SensorList list = co_await listing;
    alive.ensure();
    std::vector<QCoro::Task<dto::Sensor>> detailReads;
    for (const dto::Sensor &entry : list.devices()) {
        // No ids at all means every listed sensor, while an empty set selects none. An id the
        // gateway does not list is simply missing from the result.
        if (!ids || ids->contains(entry.id())) {
            detailReads.push_back(m_devices->getSensorDetails(entry.id()));
        }
    }
    std::vector<dto::Sensor> details;
    // All detail reads are requested before the first is awaited, so they can overlap. Awaiting
    // them in request order keeps the list order, and an error in one of them fails the whole
    // read.
    for (auto &reading : detailReads) {
        dto::Sensor sensor = co_await reading;
        details.push_back(std::move(sensor));
    }
    alive.ensure();
    std::vector<QCoro::Task<std::optional<dto::Sensor>>> completions;
    for (const dto::Sensor &sensor : details) {
        completions.push_back(withExtendedInformation(sensor));
    }
    std::vector<dto::Sensor> completed;
    for (auto &completing : completions) {
        std::optional<dto::Sensor> sensor = co_await completing;
        if (sensor) {
            completed.push_back(std::move(*sensor));
        }
    }
    alive.ensure();
    // Runs over all completed sensors before any is converted. If two sensors share a URL and only
    // the first has the description "Hall", the second is converted with "Hall" too. A later
    // description for the same URL replaces an earlier one, and a sensor without a description
    // leaves the entry alone.
    for (const dto::Sensor &sensor : completed) {
        const std::optional<QString> url = technologyUrlOf(sensor);
        const std::optional<QString> description = sensor.userDescription();
        if (url && description) {
            m_descriptions[*url] = *description;
        }
    }
    auto readingGroups = m_taskModules->getSensorGroupList();
    const std::vector<dto::SensorGroup> groups = co_await readingGroups;
    alive.ensure();
    const QSet<QString> grouped = groupedSensorIds(groups);
    std::vector<QCoro::Task<std::optional<domain::AnyLogicalDevice>>> conversions;
    for (const dto::Sensor &sensor : completed) {
        conversions.push_back(toDomain(sensor, grouped.contains(sensor.id())));
    }
    Sensors result;
    for (auto &converting : conversions) {
        std::optional<domain::AnyLogicalDevice> sensor = co_await converting;
        if (sensor) {
            result.insert(*sensor);
        }
    }
    co_return result;
}

// Takes the sensor by value, because several of these coroutines are pending at once while read
// awaits them. A sensor without a technology URL is passed on unchanged, with no request made.
QCoro::Task<std::optional<dto::Sensor>>
RestBasicSensorRepository::withExtendedInformation(dto::Sensor sensor)
{
    const std::optional<QString> url = technologyUrlOf(sensor);
    if (!url) {
        co_return sensor;
    }
    std::optional<dto::SensorExtendedTechnologyInfo> extended;
    try {
        auto reading = m_devices->getSensorExtendedTechnologyInfo(*url, {401, 404});
        extended = co_await reading;
    } catch (const domain::DomainErrorException &error) {
        // Only this error drops the sensor from the result. Any other domain error keeps it
        // without extended information, so a light sensor then counts as normal; exceptions of
        // other types propagate to read.
        if (error.error == domain::DomainError::wrongConfiguration) {
            co_return std::nullopt;
        }
        co_return sensor;
    }
    co_return sensor.copyWith(
        [&extended](dto::Sensor::Init &fields) { fields.extendedTechnologyInfo = extended; });
}

QCoro::Task<std::optional<domain::AnyLogicalDevice>>
RestBasicSensorRepository::toDomain(dto::Sensor sensor, bool grouped)
{
    auto alive = m_lifetime.token();
    const QString type = sensor.type().toLower();
    const domain::Name name = domain::Name::withoutValidation(sensor.name().value_or(QString()));
    std::optional<QString> description;
    // The lookup happens before the first suspension, so the token needs no check yet. The
    // description comes from the shared map and not from this sensor's own detail.
    if (const std::optional<QString> url = technologyUrlOf(sensor)) {
        if (const auto found = m_descriptions.find(*url); found != m_descriptions.end()) {
            description = found->second;
        }
    }
    // The brightness is a fixed starting value, since no measured value is requested here. Only a
    // motion sensor costs a further request, for its current detection state.
    if (type == u"identifiablelightsensor"_s) {
        co_return domain::LightSensor(sensor.id(), name,
                                      domain::Brightness(domain::Brightness::kMinDali),
                                      lightSensorTypeOf(sensor), description, grouped);
    }
    if (type != u"identifiablemotionsensor"_s) {
        co_return std::nullopt;
    }
    auto reading = m_devices->getSensorMotionDetection(sensor.id());
    const bool motion = co_await reading;
    alive.ensure();
    co_return domain::MotionSensor(sensor.id(), name,
                                   motion ? domain::MotionDetection::motionDetected
                                          : domain::MotionDetection::noMotionDetected,
                                   description, grouped);
}

QCoro::Task<domain::AnyLogicalDevice>
RestBasicSensorRepository::applyChangedAttributes(domain::AnyLogicalDevice stored,
                                                  domain::AnyLogicalDevice changed)
{
    auto alive = m_lifetime.token();
    const auto *storedSensor = stored.as<domain::BasicSensor>();
    const auto *changedSensor = changed.as<domain::BasicSensor>();
    if (storedSensor && changedSensor
        && storedSensor->userDescription() != changedSensor->userDescription()) {
        // The tags are built from a fresh detail read rather than from the stored device, so the
        // sensor's other tags are sent along with the new description.
        auto reading = m_devices->getSensorDetails(changed.id());
        const dto::Sensor details = co_await reading;
        alive.ensure();
        const dto::Sensor described = details.setUserDescription(changedSensor->userDescription());
        // Only texts of the key-separator-value form are tags; others are
        // not sent back.
        core::OrderedSet<dto::Tag> tags;
        for (const auto &[key, tag] : described.tags()) {
            tags.insert(tag);
        }
        auto writing = m_devices->setSensorTags(changed.id(), std::move(tags));
        co_await writing;
        alive.ensure();
    }
    // Reading back also runs the description step of read, which refreshes the entry in
    // m_descriptions for this technology URL.
    auto rereading = findByIds({changed.id()});
    const Sensors read = co_await rereading;
    if (read.isEmpty()) {
        throw std::out_of_range("The gateway no longer lists the sensor.");
    }
    co_return read.first();
}

} // namespace orbilume::infrastructure
