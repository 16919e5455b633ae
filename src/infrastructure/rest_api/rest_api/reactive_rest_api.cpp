/*
 * Holds the helpers of the reactive REST API template that do not depend on its object type: they
 * format the parameters of a DELETE and check what the answers of a batch say about ids.
 */
#include "reactive_rest_api.h"

#include "domain/domain_error.h"

namespace orbilume::infrastructure::detail {

QList<QString> deleteParameters(const Json &parameters)
{
    QList<QString> result;
    for (const auto &[name, value] : parameters.items()) {
        // `dump()` would put quotes around a text value: {"a":"x","n":3} becomes "a=x" and "n=3".
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        result.append(QString::fromStdString(name) + u'=' + QString::fromStdString(text));
    }
    return result;
}

std::optional<QString> createdResourceId(const QString &body)
{
    try {
        const Json json = decodeJsonObject(body);
        const auto it = json.find("resourceId");
        // A `resourceId` that is not a string, such as the number 7, counts as absent.
        if (it != json.end() && it->is_string()) {
            return QString::fromStdString(it->get<std::string>());
        }
    } catch (const std::exception &) {
        // No JSON object: no id either.
    }
    return std::nullopt;
}

void throwNothingRead()
{
    throw domain::DomainErrorException(domain::DomainError::unknown);
}

void checkReadId(const QString &url, const QString &id)
{
    // Without a query `indexOf` gives -1, for which `left` keeps the whole url.
    const QStringView path = QStringView(url).left(url.indexOf(u'?'));
    // The id is encoded before comparing because the url carries it that way: the id "a b" matches
    // the segment "a%20b".
    if (path.mid(path.lastIndexOf(u'/') + 1) != paths::encodePathSegment(id)) {
        throw domain::DomainErrorException(domain::DomainError::wrongObjectType);
    }
}

} // namespace orbilume::infrastructure::detail
