// The template file on any bytes, read as the program reads a chosen
// template: it either decodes or fails with an exception (never a crash,
// however deep or wide the JSON), and what decodes writes a file that
// decodes to the same template.

#include "fuzz_check.h"

#include "infrastructure/rest_api/rest_caller/json_object_parser.h"
#include "infrastructure/templates/template_dto.h"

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
        const TemplateDto decoded = TemplateDto::fromJson(parseJsonObject(file));
        const auto written = decoded.toJson();
        FUZZ_CHECK(TemplateDto::fromJson(parseJsonObject(written.dump())).toJson() == written);
    } catch (const std::exception &) {
    }
    return 0;
}
