/*
 * Serves the gateway's light list as domain lights. Both read methods fetch the complete list
 * through the device API and pass the entries they keep through `toLight`, so nothing is stored
 * here between calls. They differ in the filter: `findAll` drops what `isVirtual` recognises,
 * while `findByIds` goes by id alone.
 */
#include "rest_light_repository.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

// The match is exact and case-sensitive. Two gateway types, "wwcwlight" and "dt8light", fold into
// one tunable white kind; any other text becomes `unknownLight`, so an unfamiliar type still
// yields a light.
domain::LightType lightTypeOf(const QString &type)
{
    if (type == u"onofflight"_s) {
        return domain::LightType::onOffLight;
    }
    if (type == u"dimmablelight"_s) {
        return domain::LightType::dimmableLight;
    }
    if (type == u"wwcwlight"_s || type == u"dt8light"_s) {
        return domain::LightType::tunableWhiteLight;
    }
    if (type == u"emergencylight"_s) {
        return domain::LightType::emergencyLight;
    }
    return domain::LightType::unknownLight;
}

} // namespace

RestLightRepository::RestLightRepository(std::shared_ptr<IDeviceRestApi> api)
    : m_api(std::move(api))
{}

// A missing name becomes an empty one, and the name skips validation, so a light is listed
// whatever the gateway calls it.
domain::Light RestLightRepository::toLight(const dto::Light &light)
{
    return domain::Light(
        light.id(), domain::Name::withoutValidation(light.name().value_or(QString()).trimmed()),
        lightTypeOf(light.type()));
}

// A light without technology information counts as a real one.
bool RestLightRepository::isVirtual(const dto::Light &light)
{
    return light.technologyInfo() && light.technologyInfo()->type() == u"ClusterDevice"_s;
}

QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>> RestLightRepository::findAll()
{
    auto reading = m_api->getLightList();
    const dto::LightList list = co_await reading;
    core::OrderedSet<domain::AnyLogicalDevice> lights;
    for (const dto::Light &light : list.devices()) {
        if (!isVirtual(light)) {
            lights.insert(toLight(light));
        }
    }
    co_return lights;
}

QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>>
RestLightRepository::findByIds(core::OrderedSet<QString> ids)
{
    // The whole list is read even for a single id. The result follows the list's order, not that
    // of `ids`, and ids that are not listed are simply absent from it.
    auto reading = m_api->getLightList();
    const dto::LightList list = co_await reading;
    core::OrderedSet<domain::AnyLogicalDevice> lights;
    for (const dto::Light &light : list.devices()) {
        if (ids.contains(light.id())) {
            lights.insert(toLight(light));
        }
    }
    co_return lights;
}

} // namespace orbilume::infrastructure
