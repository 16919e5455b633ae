#include "reactive_rest_api.h"

#include "domain/domain_error.h"

namespace orbilume::infrastructure::detail {

QList<QString> deleteParameters(const Json &parameters)
{
    QList<QString> result;
    for (const auto &[name, value] : parameters.items()) {
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        result.append(QString::fromStdString(name) + u'=' + QString::fromStdString(text));
    }
    return result;
}

QString createdResourceId(const QString &body)
{
    return getString(decodeJsonObject(body), "resourceId");
}

void throwNothingRead()
{
    throw domain::DomainErrorException(domain::DomainError::unknown);
}

void checkReadId(const QString &url, const QString &id)
{
    const QStringView path = QStringView(url).left(url.indexOf(u'?'));
    if (path.mid(path.lastIndexOf(u'/') + 1) != paths::encodePathSegment(id)) {
        throw domain::DomainErrorException(domain::DomainError::wrongObjectType);
    }
}

} // namespace orbilume::infrastructure::detail
