// The migration data file on any bytes, read as the import reads the file
// the gateway keeps: it either decodes or fails with an exception (never a
// crash, however deep or wide the JSON), and what decodes writes a file
// that decodes to the same data.

#include "fuzz_check.h"

#include "infrastructure/migrations/migration_data.h"
#include "infrastructure/rest_api/rest_caller/json_object_parser.h"

#include "core/qv_logger.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

using namespace orbilume::infrastructure;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    orbilume::core::QvLogger::instance().setSink([](const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    try {
        const dto::MigrationData decoded = dto::MigrationData::fromJson(parseJsonObject(file));
        const auto written = decoded.toJson();
        FUZZ_CHECK(dto::MigrationData::fromJson(parseJsonObject(written.dump())).toJson()
                   == written);
    } catch (const std::exception &) {
    }
    return 0;
}
