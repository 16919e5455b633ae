/*
 * Joins the light, sensor and pushbutton sources into one repository. Reads ask the sources in
 * turn, collect the devices in a local set and hand it to the base class's store only after the
 * last answer has arrived. An update first reads the device afresh through `findByIds`, compares
 * it with the caller's version and, where a write is due, passes both to the writer of that kind.
 * Lifetime tokens are checked after the waits, before the store or a source is touched again.
 */
#include "rest_logical_device_repository.h"

#include "core/qv_logger.h"

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString kLogSection = u"repository"_s;

// Used for the log text only. The switch has no default, so compilers can warn when a new kind is
// not handled; a value outside the enumeration gives an empty string.
QString kindName(domain::LogicalDeviceKind kind)
{
    switch (kind) {
    case domain::LogicalDeviceKind::light: return u"Light"_s;
    case domain::LogicalDeviceKind::basicSensor: return u"BasicSensor"_s;
    case domain::LogicalDeviceKind::basicSwitch: return u"BasicSwitch"_s;
    }
    return QString();
}

// Narrows the search from one source to the next: with ids 1, 2 and 3 wanted and light 2 found,
// the sensors are asked for 1 and 3 only.
void removeIdsOf(core::OrderedSet<QString> &ids,
                 const core::OrderedSet<domain::AnyLogicalDevice> &devices)
{
    for (const domain::AnyLogicalDevice &device : devices) {
        ids.remove(device.id());
    }
}

} // namespace

RestLogicalDeviceRepository::RestLogicalDeviceRepository(
    std::shared_ptr<LogicalDeviceReader> lights, std::shared_ptr<LogicalDeviceWriter> sensors,
    std::shared_ptr<LogicalDeviceWriter> switches)
    : m_lights(std::move(lights))
    , m_sensors(std::move(sensors))
    , m_switches(std::move(switches))
{}

QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>> RestLogicalDeviceRepository::findAll()
{
    auto alive = m_lifetime.token();
    core::OrderedSet<domain::AnyLogicalDevice> devices;
    // A local copy of the shared pointers, which keeps the sources alive while the loop is
    // suspended.
    const auto sources = readers();
    for (const std::shared_ptr<LogicalDeviceReader> &reader : sources) {
        auto reading = reader->findAll();
        const core::OrderedSet<domain::AnyLogicalDevice> found = co_await reading;
        alive.ensure();
        devices.insertAll(found);
    }
    // The one place where the store is replaced rather than merged, so devices the gateway no
    // longer lists drop out here.
    setRepositoryState(devices);
    co_return devices;
}

QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>>
RestLogicalDeviceRepository::findByIds(core::OrderedSet<QString> ids)
{
    auto alive = m_lifetime.token();
    core::OrderedSet<domain::AnyLogicalDevice> devices;
    const auto sources = readers();
    for (const std::shared_ptr<LogicalDeviceReader> &reader : sources) {
        // Later sources are still asked when no id is left; the loop does not stop early.
        auto reading = reader->findByIds(ids);
        const core::OrderedSet<domain::AnyLogicalDevice> found = co_await reading;
        alive.ensure();
        devices.insertAll(found);
        removeIdsOf(ids, found);
    }
    // Merged, because the result covers only the requested ids and must not displace the other
    // stored devices. Ids that no source knows are missing from the result without an error.
    setRepositoryState(mergeState(devices));
    co_return devices;
}

QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>>
RestLogicalDeviceRepository::findByKind(domain::LogicalDeviceKind kind)
{
    auto alive = m_lifetime.token();
    core::QvLogger::instance().logData(u"LogicalDeviceRepo try getting device of type "_s
                                           + kindName(kind),
                                       core::LogLevel::verbose, kLogSection);
    auto reading = readerOf(kind).findAll();
    const core::OrderedSet<domain::AnyLogicalDevice> devices = co_await reading;
    alive.ensure();
    // One kind is only part of the table, so it is merged and the other kinds stay in the store.
    setRepositoryState(mergeState(devices));
    co_return devices;
}

QCoro::Task<domain::AnyLogicalDevice>
RestLogicalDeviceRepository::update(domain::AnyLogicalDevice device)
{
    auto alive = m_lifetime.token();
    // This read already merges the gateway's current state into the store, so if the write below
    // fails, the store holds what was read and not the caller's changes.
    auto reading = findByIds({device.id()});
    const core::OrderedSet<domain::AnyLogicalDevice> found = co_await reading;
    alive.ensure();
    if (found.isEmpty()) {
        throw std::logic_error("No element");
    }
    const domain::AnyLogicalDevice stored = found.first();
    // Equality ends the call without a write, except for pushbuttons, which go on to their writer.
    // An unchanged light also ends here and so never reaches the unsupported-type error.
    if (stored == device && !device.is<domain::BasicSwitch>()) {
        add(device);
        co_return device;
    }
    core::QvLogger::instance().logData(u"LogicalDeviceRepo updating device "_s + device.id(),
                                       core::LogLevel::verbose, kLogSection);
    auto writing = applyChangedAttributes(stored, device);
    const domain::AnyLogicalDevice written = co_await writing;
    alive.ensure();
    // The store receives the writer's answer, which need not equal the device passed in.
    add(written);
    co_return written;
}

// Both versions must be of the same kind. A light, or a pair of different kinds such as a stored
// sensor and a changed pushbutton, throws before anything is sent.
QCoro::Task<domain::AnyLogicalDevice>
RestLogicalDeviceRepository::applyChangedAttributes(domain::AnyLogicalDevice stored,
                                                    domain::AnyLogicalDevice changed)
{
    std::shared_ptr<LogicalDeviceWriter> writer;
    if (stored.is<domain::BasicSwitch>() && changed.is<domain::BasicSwitch>()) {
        writer = m_switches;
    } else if (stored.is<domain::BasicSensor>() && changed.is<domain::BasicSensor>()) {
        writer = m_sensors;
    } else {
        throw std::logic_error("The device type is not supported.");
    }
    auto writing = writer->applyChangedAttributes(std::move(stored), std::move(changed));
    domain::AnyLogicalDevice written = co_await writing;
    co_return written;
}

// The order matters to `findByIds`: an id found by an earlier source is not looked up in a later
// one.
std::array<std::shared_ptr<LogicalDeviceReader>, 3> RestLogicalDeviceRepository::readers() const
{
    return {m_lights, m_sensors, m_switches};
}

LogicalDeviceReader &RestLogicalDeviceRepository::readerOf(domain::LogicalDeviceKind kind) const
{
    switch (kind) {
    case domain::LogicalDeviceKind::light: return *m_lights;
    case domain::LogicalDeviceKind::basicSensor: return *m_sensors;
    case domain::LogicalDeviceKind::basicSwitch: return *m_switches;
    }
    // Reached only for a value outside the three kinds; it then answers with the light source.
    return *m_lights;
}

} // namespace orbilume::infrastructure
