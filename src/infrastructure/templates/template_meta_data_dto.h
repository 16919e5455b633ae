#pragma once

#include "infrastructure/rest_api/dto/dto_support.h"

#include <QDateTime>

namespace orbilume::infrastructure {

/// The version and the time of writing of a template file.
class TemplateMetaDataDto
{
#define ORBILUME_TEMPLATE_META_DATA_FIELDS(X)                                                      \
    X(QString, version, "version", Required)                                                       \
    X(std::optional<QString>, timeStamp, "timeStamp", Optional)
    ORBILUME_DTO(TemplateMetaDataDto, "TemplateMetaDataDto", ORBILUME_TEMPLATE_META_DATA_FIELDS)
#undef ORBILUME_TEMPLATE_META_DATA_FIELDS

    /// The version every written file carries.
    static QString currentVersion()
    {
        return QStringLiteral("0.1.0");
    }
    /// The local date and time as "yyyy-MM-ddTHH:mm:ss.zzz".
    static QString timeStampOf(const QDateTime &localTime);
};

} // namespace orbilume::infrastructure
