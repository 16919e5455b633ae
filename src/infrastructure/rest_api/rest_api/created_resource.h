#pragma once

#include "rest_endpoint.h"

#include <QCoro/QCoroTask>

namespace orbilume::infrastructure {

/// POSTs `body` to `path` through `endpoint` and answers the created
/// object's "resourceId", the empty text when the 2xx answer has none. A
/// non-2xx status throws `DomainErrorException`.
QCoro::Task<QString> postForResourceId(RestEndpoint &endpoint, QString path, Json body);

} // namespace orbilume::infrastructure
