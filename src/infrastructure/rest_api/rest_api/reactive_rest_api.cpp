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

} // namespace orbilume::infrastructure::detail
