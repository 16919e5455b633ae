// The data objects: the first byte chooses the class, the rest is the JSON
// it is decoded from. Whatever decodes must encode stably and decode back to
// an equal object with an equal hash; an array of two objects of the class
// also checks that equal objects hash equally, however their numbers are
// written.

#include "fuzz_check.h"

#include "infrastructure/rest_api/dto/dali_interface_dto.h"
#include "infrastructure/rest_api/dto/device_scan_dto.h"
#include "infrastructure/rest_api/dto/eventing_dto.h"
#include "infrastructure/rest_api/dto/group_dto.h"
#include "infrastructure/rest_api/dto/light_dto.h"
#include "infrastructure/rest_api/dto/scene_dto.h"
#include "infrastructure/rest_api/dto/sensor_dto.h"
#include "infrastructure/rest_api/dto/sensor_group_dto.h"
#include "infrastructure/rest_api/dto/sequence_dto.h"
#include "infrastructure/rest_api/dto/switch_dto.h"
#include "infrastructure/rest_api/dto/system_information_dto.h"
#include "infrastructure/rest_api/dto/task_module_dto.h"
#include "infrastructure/rest_api/dto/task_module_scenes_dto.h"
#include "infrastructure/rest_api/dto/task_module_values_dto.h"
#include "infrastructure/rest_api/dto/user_dto.h"
#include "infrastructure/rest_api/dto/wifi_dto.h"
#include "infrastructure/rest_api/dto/wired_network_dto.h"
#include "infrastructure/rest_api/dto/zero_conf_dto.h"
#include "infrastructure/rest_api/rest_caller/batched_request.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

using namespace orbilume::infrastructure;
using dto::Json;

namespace {

template<typename T>
std::optional<T> decoded(const Json &json)
{
    try {
        return T::fromJson(json);
    } catch (const std::exception &) {
        // A shape the class does not accept: rejecting it is the decoder's job.
        return std::nullopt;
    }
}

/// decode(encode(x)) == x, with the same hash and the same encoding again.
template<typename T>
void checkRoundTrip(const T &object)
{
    const Json encoded = object.toJson();
    const T again = T::fromJson(encoded);
    FUZZ_CHECK(again == object);
    FUZZ_CHECK(qHash(again, 7) == qHash(object, 7));
    FUZZ_CHECK(again.toJson().dump() == encoded.dump());
}

template<typename T>
void checkClass(const Json &json)
{
    if (json.is_array() && json.size() == 2) {
        const auto first = decoded<T>(json[0]);
        const auto second = decoded<T>(json[1]);
        if (first && second) {
            checkRoundTrip(*first);
            checkRoundTrip(*second);
            FUZZ_CHECK(*first != *second || qHash(*first, 3) == qHash(*second, 3));
        }
        return;
    }
    if (const auto object = decoded<T>(json)) {
        checkRoundTrip(*object);
    }
}

using Check = void (*)(const Json &);

constexpr std::array<Check, 24> kClasses{
    &checkClass<dto::Light>,
    &checkClass<dto::Sensor>,
    &checkClass<dto::Switch>,
    &checkClass<dto::Group>,
    &checkClass<dto::Scene>,
    &checkClass<dto::SceneCaller>,
    &checkClass<dto::SensorGroup>,
    &checkClass<dto::TaskModule>,
    &checkClass<dto::TaskModuleSceneMemory>,
    &checkClass<dto::Value>,
    &checkClass<dto::User>,
    &checkClass<dto::SystemInformation>,
    &checkClass<dto::ZeroConf>,
    &checkClass<dto::NetworkInterfacesData>,
    &checkClass<dto::EthernetSettings>,
    &checkClass<dto::Location>,
    &checkClass<dto::Clock>,
    &checkClass<dto::DaliInterfaces>,
    &checkClass<dto::DeviceScan>,
    &checkClass<dto::Event>,
    &checkClass<dto::Sequence>,
    &checkClass<dto::NetworkClientData>,
    &checkClass<dto::Eventing>,
    &checkClass<BatchResponse>,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const Json json = Json::parse(data + 1, data + size, nullptr, false);
    if (json.is_discarded()) {
        return 0;
    }
    kClasses[data[0] % kClasses.size()](json);
    return 0;
}
