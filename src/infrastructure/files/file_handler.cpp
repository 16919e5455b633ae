#include "file_handler.h"

#include "regular_file.h"

#include "infrastructure/rest_api/rest_caller/json_object_parser.h"

#include <nlohmann/json.hpp>

namespace orbilume::infrastructure {

nlohmann::ordered_json FileHandler::readMap(const QString &path) const
{
    // The bounded parser checks the UTF-8 and the nesting, and takes time
    // linear in the number of keys.
    const QByteArray bytes = RegularFile::readAll(path, kMaxFileBytes);
    return parseJsonObject(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace orbilume::infrastructure
