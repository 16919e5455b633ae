// The gateway's backup answers on any bytes: the download's file name from
// its "content-disposition" header and the list of backups. A name is a
// plain file name (no folder, no way up, no control or format character),
// the list either decodes or fails with an exception.

#include "fuzz_check.h"

#include "core/qv_logger.h"
#include "core/string_extensions.h"
#include "infrastructure/backup/rest_back_up_configuration_adapter.h"
#include "infrastructure/rest_api/dto/system_maintenance_dto.h"
#include "infrastructure/rest_api/rest_caller/json_object_parser.h"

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
    const QByteArray header(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto name = RestBackUpConfigurationAdapter::fileNameFromContentDisposition(header)) {
        FUZZ_CHECK(!name->isEmpty() && *name != u"." && *name != u"..");
        FUZZ_CHECK(!name->contains(u'/') && !name->contains(u'\\'));
        FUZZ_CHECK(orbilume::core::withoutControlCharacters(*name) == *name);
    }
    try {
        const auto list = dto::SystemBackup::fromJson(
            parseJsonObject(std::string_view(header.constData(), std::size_t(header.size()))));
        FUZZ_CHECK(dto::SystemBackup::fromJson(list.toJson()).toJson() == list.toJson());
    } catch (const std::exception &) {
    }
    return 0;
}
