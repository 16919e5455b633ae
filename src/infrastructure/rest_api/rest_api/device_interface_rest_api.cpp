#include "device_interface_rest_api.h"

#include "resource_paths.h"

#include "core/clock.h"
#include "domain/domain_error.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

QString jsonText(const Json &json)
{
    return QString::fromStdString(json.dump());
}

QString withoutLeadingSlash(const QString &url)
{
    return url.startsWith(u'/') ? url.mid(1) : url;
}

/// The result of the message sent to `url`. Results are matched by their url,
/// not by their position; a leading "/" on either side does not count. Only an
/// equal url matches: an id such as "1" must not take the result of "10".
const BatchedResponse &resultFor(const QList<BatchedResponse> &results, const QString &url)
{
    const QString wanted = withoutLeadingSlash(url);
    for (const BatchedResponse &result : results) {
        if (withoutLeadingSlash(result.url()) == wanted) {
            return result;
        }
    }
    // An answer without a result for one of the messages is of the wrong shape.
    throw domain::DomainErrorException(domain::DomainError::wrongObjectType);
}

template<typename Dto>
Dto decodeResult(const ApiUtils &apiUtils, const QList<BatchedResponse> &results,
                 const QString &url)
{
    return apiUtils.convertJsonResponse(resultFor(results, url).body(), &Dto::fromJson);
}

/// The part of `url` after its last "/".
QString lastSegment(const QString &url)
{
    return url.section(u'/', -1);
}

} // namespace

DeviceInterfaceRestApi::DeviceInterfaceRestApi(std::shared_ptr<IRestCaller> restCaller,
                                               std::shared_ptr<ApiUtils> apiUtils,
                                               core::Clock &clock)
    : m_restCaller(std::move(restCaller))
    , m_apiUtils(std::move(apiUtils))
    , m_clock(clock)
{}

template<typename Dto>
QCoro::Task<Dto> DeviceInterfaceRestApi::read(QString path)
{
    // Held here so that an answer arriving after this API is gone is still safe.
    const std::shared_ptr<ApiUtils> apiUtils = m_apiUtils;
    auto requesting = m_restCaller->request(RequestType::get, std::move(path));
    const QvResponse response = co_await requesting;
    co_return apiUtils->handleJsonResponse(response, &Dto::fromJson);
}

QCoro::Task<> DeviceInterfaceRestApi::write(RequestType type, QString path, QString body,
                                            core::OrderedSet<int> ignored)
{
    RequestOptions options;
    options.body = std::move(body);
    options.codesIgnoredByMonitoring = std::move(ignored);
    const std::shared_ptr<ApiUtils> apiUtils = m_apiUtils;
    auto requesting = m_restCaller->request(type, std::move(path), std::move(options));
    const QvResponse response = co_await requesting;
    apiUtils->checkResponseWithoutData(response);
}

QCoro::Task<dto::DaliInterfaces> DeviceInterfaceRestApi::getDaliInterfaces()
{
    return read<dto::DaliInterfaces>(QString::fromLatin1(paths::kDaliInterfaces));
}

QCoro::Task<dto::InterfaceDeviceScan>
DeviceInterfaceRestApi::getInterfaceDeviceScan(QString interfaceId)
{
    return read<dto::InterfaceDeviceScan>(paths::deviceScanUriForInterface(interfaceId));
}

QCoro::Task<core::OrderedMap<QString, dto::InterfaceDeviceScan>>
DeviceInterfaceRestApi::getInterfaceDeviceScans(core::OrderedSet<QString> interfaceIds)
{
    QList<BatchedRequest> messages;
    for (const QString &id : interfaceIds) {
        messages.append(BatchedRequest::get(paths::deviceScanUriForInterface(id)));
    }
    const std::shared_ptr<IRestCaller> restCaller = m_restCaller;
    const std::shared_ptr<ApiUtils> apiUtils = m_apiUtils;
    auto batching = restCaller->requestBatched(messages);
    const QList<BatchedResponse> results = co_await batching;

    core::OrderedMap<QString, dto::InterfaceDeviceScan> scans;
    for (const QString &id : interfaceIds) {
        scans.set(id, decodeResult<dto::InterfaceDeviceScan>(*apiUtils, results,
                                                             paths::deviceScanUriForInterface(id)));
    }
    co_return scans;
}

QCoro::Task<> DeviceInterfaceRestApi::startDeviceScan(QString interfaceId, bool fullScan)
{
    const Json body{{"active", true}, {"mode", fullScan ? "FullScan" : "PartialScan"}};
    // The gateway answers 500 while it cannot scan the line; the caller shows
    // that itself, so it raises no session error.
    return write(RequestType::put, paths::deviceScanUriForInterface(interfaceId), jsonText(body),
                 {500});
}

QCoro::Task<dto::DeviceScan> DeviceInterfaceRestApi::getDeviceScan()
{
    return read<dto::DeviceScan>(QString::fromLatin1(paths::kDeviceScan));
}

QCoro::Task<core::OrderedMap<QString, dto::DaliInstanceDetails>>
DeviceInterfaceRestApi::getInstanceDetails(core::OrderedSet<QString> instanceUrls)
{
    QList<BatchedRequest> messages;
    for (const QString &url : instanceUrls) {
        messages.append(BatchedRequest::get(url));
    }
    const std::shared_ptr<IRestCaller> restCaller = m_restCaller;
    const std::shared_ptr<ApiUtils> apiUtils = m_apiUtils;
    auto batching = restCaller->requestBatched(messages);
    const QList<BatchedResponse> results = co_await batching;

    core::OrderedMap<QString, dto::DaliInstanceDetails> details;
    for (const QString &url : instanceUrls) {
        details.set(lastSegment(url),
                    decodeResult<dto::DaliInstanceDetails>(*apiUtils, results, url));
    }
    co_return details;
}

QCoro::Task<dto::DaliEthernetInterfaceDetailsList>
DeviceInterfaceRestApi::getDaliEthernetInterfaceDetailsList()
{
    return read<dto::DaliEthernetInterfaceDetailsList>(QString::fromLatin1(paths::kDaliEthernet));
}

QCoro::Task<dto::DaliEthernetInterfaceUpdateList>
DeviceInterfaceRestApi::getDaliEthernetInterfaceUpdateList()
{
    return read<dto::DaliEthernetInterfaceUpdateList>(
        QString::fromLatin1(paths::kDaliEthernetUpdate));
}

QCoro::Task<> DeviceInterfaceRestApi::postDaliEthernetInterfaceUpdate()
{
    return write(RequestType::post, paths::daliEthernetUpdateStartUri());
}

QCoro::Task<> DeviceInterfaceRestApi::postEthernetDeviceInterfaces(
    QList<ManageEthernetDeviceInterfaceRequestData> interfaces)
{
    QList<dto::PostDeviceInterface> posts;
    for (const auto &interface : interfaces) {
        std::optional<QString> ipAddress;
        if (!interface.ipAddress.isEmpty()) {
            ipAddress = interface.ipAddress;
        }
        posts.append(dto::PostDeviceInterface(
            {.macAddress = interface.macAddress, .port = interface.port, .ipAddress = ipAddress}));
    }
    RequestOptions options;
    options.body = jsonText(dto::PostDeviceInterfaces({.interfaces = posts}).toJson());

    const std::shared_ptr<ApiUtils> apiUtils = m_apiUtils;
    core::Clock *clock = &m_clock;
    auto requesting = m_restCaller->request(RequestType::post,
                                            QString::fromLatin1(paths::kDaliEthernet), options);
    const QvResponse response = co_await requesting;
    if (interfaces.size() > 1) {
        // Several gateways take the gateway a moment to connect; callers read
        // the interfaces right after this returns.
        auto settling = clock->delay(kEthernetSettleTime);
        co_await settling;
    }
    apiUtils->checkResponseWithoutData(response);
}

QCoro::Task<> DeviceInterfaceRestApi::deleteEthernetDeviceInterface(
    ManageEthernetDeviceInterfaceRequestData interface)
{
    return write(RequestType::delete_,
                 paths::daliEthernetDeleteUri(interface.macAddress, interface.port));
}

QCoro::Task<> DeviceInterfaceRestApi::putDaliInterfaceUpdate(QString interfaceId, QString body)
{
    RequestOptions options;
    options.body = std::move(body);
    options.codesIgnoredByMonitoring = {402};
    const std::shared_ptr<ApiUtils> apiUtils = m_apiUtils;
    auto requesting = m_restCaller->request(
        RequestType::put, paths::daliInterfaceBaseTechDetails(interfaceId), std::move(options));
    const QvResponse response = co_await requesting;
    if (response.statusCode == 402) {
        // An interface without a switchable power supply; nothing to change.
        co_return;
    }
    apiUtils->checkResponseWithoutData(response);
}

} // namespace orbilume::infrastructure
