// The template file on any bytes, read as the program reads a chosen
// template (see fuzz_json_file.h).

#include "fuzz_json_file.h"

#include "core/qv_logger.h"
#include "infrastructure/templates/template_dto.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    orbilume::core::QvLogger::instance().setSink([](const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    orbilume::fuzz::checkJsonFile<orbilume::infrastructure::TemplateDto>(
        std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
