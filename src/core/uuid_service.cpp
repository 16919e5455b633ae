#include "uuid_service.h"

#include <uuid/uuid.h>

namespace orbilume::core {

QString UuidService::getId() const
{
    uuid_t uuid;
    uuid_generate_time(uuid);
    char text[37];
    uuid_unparse_lower(uuid, text);
    return QString::fromLatin1(text);
}

QString UuidService::getShortId() const
{
    return getId().section(QLatin1Char('-'), 0, 0);
}

} // namespace orbilume::core
