#pragma once

#include <QString>

namespace orbilume::infrastructure {

/// The REST method of a request. `delete_` is the DELETE method (`delete` is
/// reserved in C++); it prints as "RequestType.delete".
enum class RequestType
{
    get,
    put,
    post,
    delete_
};

/// "RequestType.get", ...
QString toString(RequestType type);
/// "GET", "PUT", "POST", "DELETE".
QByteArray httpMethod(RequestType type);

} // namespace orbilume::infrastructure
