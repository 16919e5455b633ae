#pragma once

#include "api_utils.h"
#include "qv_response.h"
#include "request_type.h"

#include "core/clock.h"
#include "core/ordered_set.h"
#include "domain/orbilume_system/credentials.h"
#include "domain/orbilume_system/orbilume_address.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace orbilume::infrastructure {

/// The optional arguments of `IRestCaller::request`.
struct RequestOptions
{
    QString body;
    /// Statuses that are an expected answer of this request: the monitor
    /// raises no error for them.
    core::OrderedSet<int> codesIgnoredByMonitoring;
    /// Carried for the callers' sake; it changes nothing.
    bool ignoreConnectionCheck = false;
    /// The time-out of the first try; 8 s when not given.
    std::optional<core::Milliseconds> requestTimeout;
    /// The time-out of the later tries.
    core::Milliseconds secondRequestTimeout{5000};
    /// The answer's body is handed over as the bytes that came
    /// (`QvResponse::bytes`) instead of being decoded as text, for a large
    /// answer that is parsed from its bytes.
    bool keepBytes = false;
};

/// The raw answer of a backup upload.
struct HttpAnswer
{
    int statusCode = 0;
    QByteArray body;
};

/// The headers of a completed download, as the gateway sent them.
struct DownloadAnswer
{
    QList<std::pair<QByteArray, QByteArray>> headers;

    /// The first header of that name (compared without letter case), or nothing.
    std::optional<QByteArray> header(QByteArrayView name) const
    {
        for (const auto &[key, value] : headers) {
            if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) {
                return value;
            }
        }
        return std::nullopt;
    }
};

/// The one road to the gateway's REST interface. The REST APIs reach it
/// through their `RestEndpoint`, which judges the answers.
class IRestCaller
{
public:
    virtual ~IRestCaller() = default;

    /// Signs and sends one request, one at a time, with up to three tries.
    /// Never fails on a status: without any answer the result has status 408
    /// and an empty body.
    virtual QCoro::Task<QvResponse> request(RequestType type, QString path,
                                            RequestOptions options = {}) = 0;

    /// One signed GET outside the request queue whose answer body goes,
    /// as it arrives, into `targetFile` (a new file of the owner only that
    /// replaces the target once the whole body of a 200 answer is in). The
    /// answer's headers then; otherwise nothing (logged), and the target is
    /// left as it was.
    virtual QCoro::Task<std::optional<DownloadAnswer>> downloadFile(QString path,
                                                                    QString targetFile) = 0;
    /// One POST of the regular file `archiveFile`, signed together with the
    /// path and streamed from the file, so that it is never held whole; the
    /// answer for status 200, otherwise nothing (logged), also when the file
    /// changed after it was signed. Throws `std::runtime_error`, before
    /// anything is sent, when the file cannot be read or is too large.
    virtual QCoro::Task<std::optional<HttpAnswer>> uploadBackup(QString path,
                                                                QString archiveFile) = 0;

    virtual void updateConnectionParameters(const domain::OrbilumeAddress &address,
                                            const domain::Password &password,
                                            const domain::Username &username) = 0;
    /// The gateway of the connection parameters; nothing before the first
    /// `updateConnectionParameters`.
    virtual std::optional<domain::OrbilumeAddress> connectionAddress() const = 0;
    virtual void setMacAddressFilter(const QString &macAddress) = 0;
    virtual void resetClient() = 0;
    virtual void cancelSaveTimer() = 0;

    virtual const ApiUtils &apiUtils() const = 0;
};

} // namespace orbilume::infrastructure
