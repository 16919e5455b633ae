#include "template_meta_data_dto.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(TemplateMetaDataDto)

QString TemplateMetaDataDto::timeStampOf(const QDateTime &localTime)
{
    // Milliseconds are the finest the clock tells, so no microsecond digits follow.
    return localTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace orbilume::infrastructure
