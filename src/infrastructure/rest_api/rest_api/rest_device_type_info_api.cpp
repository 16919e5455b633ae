/*
 * Sends the device-type table to the gateway and fills the store from it. A direct GET of the base
 * path and that path's entry in a show-children map both decode to a DeviceTypeInfoList, which
 * typesOf copies into the vector the store takes. A write ends with a read, so the store follows
 * the gateway's answer and not the argument.
 */
#include "rest_device_type_info_api.h"

namespace orbilume::infrastructure {

namespace {

std::vector<dto::DeviceTypeInfo> typesOf(const dto::DeviceTypeInfoList &list)
{
    return std::vector<dto::DeviceTypeInfo>(list.types().begin(), list.types().end());
}

} // namespace

RestDeviceTypeInfoApi::RestDeviceTypeInfoApi(std::shared_ptr<IRestCaller> restCaller)
    : ReactiveRestApi(paths::uri(paths::kDeviceTypes), &dto::DeviceTypeInfo::fromJson,
                      std::move(restCaller))
{}

QCoro::Task<> RestDeviceTypeInfoApi::createAll(QList<dto::DeviceTypeInfo> types)
{
    auto alive = m_lifetime.token();
    const Json body =
        dto::DeviceTypeInfoList(dto::DeviceTypeInfoList::Init{.types = std::move(types)}).toJson();
    auto writing = endpoint().write(RequestType::post, basePath(), body);
    co_await writing;
    // readAll uses this object, so it must still exist after the write. A refused write throws at
    // the await above, and no read is sent.
    alive.ensure();
    auto reading = readAll();
    co_await reading;
}

ICachableApi::Commit RestDeviceTypeInfoApi::readShowChildren(const ShowChildrenMap &map)
{
    const std::optional<Json> entry = map.find(basePath());
    if (!entry || entry->empty()) {
        return [] {};
    }
    // The list is decoded now but init runs only with the commit, so a list that cannot be decoded
    // fails before the store changes. The commit holds a bare this and must not outlive the API.
    return [this, objects = typesOf(dto::DeviceTypeInfoList::fromJson(*entry))] { init(objects); };
}

QCoro::Task<std::vector<dto::DeviceTypeInfo>> RestDeviceTypeInfoApi::requestReadAll()
{
    auto reading = endpoint().read<dto::DeviceTypeInfoList>(basePath());
    const dto::DeviceTypeInfoList list = co_await reading;
    co_return typesOf(list);
}

} // namespace orbilume::infrastructure
