/*
 * Turns the light list and light details of the device REST API into domain virtual lights. Both
 * finders share one private read, which walks the list, fetches details for the flagged entries
 * one after another and maps their two channels to physical devices. A caller cannot tell a failed
 * read from a gateway without virtual lights, since both give an empty result.
 */
#include "rest_virtual_lights_repository.h"

#include "core/qv_logger.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

// The channel id serves both as the device id and as its single logical device id. Location and
// status are fixed values here, not read from the gateway, and missing names or interface ids
// become empty strings.
domain::PhysicalDevice channelDevice(const dto::Channel &channel)
{
    return domain::PhysicalDevice(domain::PhysicalDevice::Fields{
        .id = channel.id(),
        .storedName = channel.name().value_or(QString()).trimmed(),
        .type = domain::DeviceType::light,
        .logicalDeviceIds = {channel.id()},
        .deviceInterfaceId = channel.technologyInfo()
                                 ? channel.technologyInfo()->interfaceId().value_or(QString())
                                 : QString(),
        .location = domain::DeviceLocation::unknown,
        .status = domain::DeviceStatus::ok,
    });
}

domain::VirtualLight virtualLight(const dto::Light &light, const dto::Channels &channels)
{
    domain::VirtualLight::Channels devices;
    devices.set(domain::LightChannel::coldWhite, channelDevice(channels.coldwhite()));
    devices.set(domain::LightChannel::warmWhite, channelDevice(channels.warmwhite()));
    return domain::VirtualLight(light.id(), light.name().value_or(QString()).trimmed(),
                                std::move(devices));
}

} // namespace

RestVirtualLightsRepository::RestVirtualLightsRepository(std::shared_ptr<CachedDeviceRestApi> api)
    : m_api(std::move(api))
{}

QCoro::Task<std::vector<domain::VirtualLight>> RestVirtualLightsRepository::findAll()
{
    auto reading = virtualLights();
    std::vector<domain::VirtualLight> lights = co_await reading;
    co_return lights;
}

QCoro::Task<std::vector<domain::VirtualLight>>
RestVirtualLightsRepository::findByIds(core::OrderedSet<QString> ids)
{
    auto reading = virtualLights();
    const std::vector<domain::VirtualLight> all = co_await reading;
    std::vector<domain::VirtualLight> lights;
    // The result follows the gateway's list order, not the order of the ids, and an id without a
    // virtual light is left out silently.
    for (const domain::VirtualLight &light : all) {
        if (ids.contains(light.id())) {
            lights.push_back(light);
        }
    }
    co_return lights;
}

QCoro::Task<> RestVirtualLightsRepository::reload()
{
    m_api->invalidateAll();
    co_return;
}

QCoro::Task<std::vector<domain::VirtualLight>> RestVirtualLightsRepository::virtualLights()
{
    auto alive = m_lifetime.token();
    std::vector<domain::VirtualLight> lights;
    try {
        auto listing = m_api->getLightList();
        const dto::LightList list = co_await listing;
        alive.ensure();
        for (const dto::Light &light : list.devices()) {
            // A missing flag counts as not virtual. Details are requested for flagged entries
            // only, so a list of ten lights with two flagged costs three API calls.
            if (!light.virtual_().value_or(false)) {
                continue;
            }
            auto reading = m_api->getLightDetails(light.id());
            const dto::Light details = co_await reading;
            alive.ensure();
            if (details.channels()) {
                lights.push_back(virtualLight(light, *details.channels()));
            }
        }
    } catch (const domain::DomainErrorException &error) {
        core::QvLogger::instance().logData(u"Error "_s + QString::fromUtf8(error.what())
                                           + u" thrown in RestVirtualLightsRepository"_s);
        // If the third light's details fail, the two already collected are discarded too, so no
        // partial list gets out.
        lights.clear();
    }
    co_return lights;
}

} // namespace orbilume::infrastructure
