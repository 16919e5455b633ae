#pragma once

#include "reactive_rest_api.h"

#include "infrastructure/rest_api/dto/device_type_info_dto.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace orbilume::infrastructure {

/// The device-type table under "rest/devices/types" as a store keyed by the
/// types' numbers.
class RestDeviceTypeInfoApi final : public ReactiveRestApi<dto::DeviceTypeInfo>
{
public:
    explicit RestDeviceTypeInfoApi(std::shared_ptr<IRestCaller> restCaller);

    /// POSTs all types as one list, then reads the whole table into the
    /// store.
    QCoro::Task<> createAll(QList<dto::DeviceTypeInfo> types);

    /// Initialises the store from the list under the base path; an absent or
    /// empty entry leaves the store as it is.
    Commit readShowChildren(const ShowChildrenMap &map) override;

protected:
    QCoro::Task<std::vector<dto::DeviceTypeInfo>> requestReadAll() override;

private:
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
