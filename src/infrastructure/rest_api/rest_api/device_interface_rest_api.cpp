/*
 * Reads and changes DALI interfaces through the REST endpoint. Single reads and simple writes just
 * hand back the endpoint's task. The batched reads send one message per id or url, then look up
 * each result by its url and decode it. Methods that wait here themselves take a lifetime token
 * before the call and check it after each resume, before they touch a member again. Two writes
 * treat a particular status code as expected.
 */
#include "device_interface_rest_api.h"

#include "resource_paths.h"

#include "core/clock.h"
#include "domain/domain_error.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

QString withoutLeadingSlash(const QString &url)
{
    // Strips one slash at most: "/a/b" and "a/b" both give "a/b".
    return url.startsWith(u'/') ? url.mid(1) : url;
}

/// The result of the message sent to `url`. Results are matched by their url,
/// not by their position; a leading "/" on either side does not count. Only an
/// equal url matches: an id such as "1" must not take the result of "10".
const BatchedResponse &resultFor(const QList<BatchedResponse> &results, const QString &url)
{
    // The returned reference points into `results`, so that list has to outlive it. If a url
    // occurs twice, the first result is taken.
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
    // "a/b/7" gives "7". A text without a slash comes back whole, and one that ends in a slash
    // gives the empty text.
    return url.section(u'/', -1);
}

} // namespace

DeviceInterfaceRestApi::DeviceInterfaceRestApi(std::shared_ptr<IRestCaller> restCaller,
                                               std::shared_ptr<ApiUtils> apiUtils,
                                               core::Clock &clock)
    : m_endpoint(std::move(restCaller), std::move(apiUtils))
    , m_clock(clock)
{}

QCoro::Task<dto::DaliInterfaces> DeviceInterfaceRestApi::getDaliInterfaces()
{
    // This is no coroutine: it uses nothing of the object after a suspension, so it needs no
    // token.
    return m_endpoint.read<dto::DaliInterfaces>(paths::uri(paths::kDaliInterfaces));
}

QCoro::Task<dto::InterfaceDeviceScan>
DeviceInterfaceRestApi::getInterfaceDeviceScan(QString interfaceId)
{
    return m_endpoint.read<dto::InterfaceDeviceScan>(paths::deviceScanUriForInterface(interfaceId));
}

QCoro::Task<core::OrderedMap<QString, dto::InterfaceDeviceScan>>
DeviceInterfaceRestApi::getInterfaceDeviceScans(core::OrderedSet<QString> interfaceIds)
{
    // The lookup after the batch matches on the url, so both loops must build it with the same
    // function.
    QList<BatchedRequest> messages;
    for (const QString &id : interfaceIds) {
        messages.append(BatchedRequest::get(paths::deviceScanUriForInterface(id)));
    }
    // The token is a local of the coroutine, so it can be checked after the wait without touching
    // a member.
    auto alive = m_lifetime.token();
    auto batching = m_endpoint.batch(messages);
    const QList<BatchedResponse> results = co_await batching;
    alive.ensure();

    core::OrderedMap<QString, dto::InterfaceDeviceScan> scans;
    for (const QString &id : interfaceIds) {
        // A missing result throws out of the loop, so the caller gets the scans of all ids or
        // none.
        scans.set(id, decodeResult<dto::InterfaceDeviceScan>(m_endpoint.apiUtils(), results,
                                                             paths::deviceScanUriForInterface(id)));
    }
    co_return scans;
}

QCoro::Task<> DeviceInterfaceRestApi::startDeviceScan(QString interfaceId, bool fullScan)
{
    // With `fullScan` true the body is {"active": true, "mode": "FullScan"}. False changes only
    // the mode; it does not stop a scan.
    Json body{{"active", true}, {"mode", fullScan ? "FullScan" : "PartialScan"}};
    // The gateway answers 500 while it cannot scan the line; the caller shows
    // that itself, so it raises no session error.
    return m_endpoint.write(RequestType::put, paths::deviceScanUriForInterface(interfaceId), body,
                            {500});
}

QCoro::Task<dto::DeviceScan> DeviceInterfaceRestApi::getDeviceScan()
{
    return m_endpoint.read<dto::DeviceScan>(paths::uri(paths::kDeviceScan));
}

QCoro::Task<core::OrderedMap<QString, dto::DaliInstanceDetails>>
DeviceInterfaceRestApi::getInstanceDetails(core::OrderedSet<QString> instanceUrls)
{
    QList<BatchedRequest> messages;
    for (const QString &url : instanceUrls) {
        messages.append(BatchedRequest::get(url));
    }
    auto alive = m_lifetime.token();
    auto batching = m_endpoint.batch(messages);
    const QList<BatchedResponse> results = co_await batching;
    alive.ensure();

    core::OrderedMap<QString, dto::DaliInstanceDetails> details;
    for (const QString &url : instanceUrls) {
        // The key is the last segment, not the url: a url ending in "/7" is stored under "7". The
        // urls passed in must therefore differ in that segment, or two of them would share a key.
        details.set(lastSegment(url),
                    decodeResult<dto::DaliInstanceDetails>(m_endpoint.apiUtils(), results, url));
    }
    co_return details;
}

QCoro::Task<dto::DaliEthernetInterfaceDetailsList>
DeviceInterfaceRestApi::getDaliEthernetInterfaceDetailsList()
{
    return m_endpoint.read<dto::DaliEthernetInterfaceDetailsList>(paths::uri(paths::kDaliEthernet));
}

QCoro::Task<dto::DaliEthernetInterfaceUpdateList>
DeviceInterfaceRestApi::getDaliEthernetInterfaceUpdateList()
{
    return m_endpoint.read<dto::DaliEthernetInterfaceUpdateList>(
        paths::uri(paths::kDaliEthernetUpdate));
}

QCoro::Task<> DeviceInterfaceRestApi::postDaliEthernetInterfaceUpdate()
{
    return m_endpoint.write(RequestType::post, paths::daliEthernetUpdateStartUri());
}

QCoro::Task<> DeviceInterfaceRestApi::postEthernetDeviceInterfaces(
    QList<ManageEthernetDeviceInterfaceRequestData> interfaces)
{
    QList<dto::PostDeviceInterface> posts;
    for (const auto &interface : interfaces) {
        // An empty address becomes an unset optional, which keeps "no address given" apart from an
        // address in the body.
        std::optional<QString> ipAddress;
        if (!interface.ipAddress.isEmpty()) {
            ipAddress = interface.ipAddress;
        }
        // Designated initialisers must follow the order in which the members are declared.
        posts.append(dto::PostDeviceInterface(
            {.macAddress = interface.macAddress, .port = interface.port, .ipAddress = ipAddress}));
    }
    RequestOptions options;
    options.body =
        QString::fromStdString(dto::PostDeviceInterfaces({.interfaces = posts}).toJson().dump());

    auto alive = m_lifetime.token();
    auto requesting =
        m_endpoint.call(RequestType::post, paths::uri(paths::kDaliEthernet), std::move(options));
    const QvResponse response = co_await requesting;
    alive.ensure();
    // The wait happens once, not per interface: none for one interface, a single
    // `kEthernetSettleTime` for two or for five. It comes before the status check, so a failed
    // answer is reported only after it.
    if (interfaces.size() > 1) {
        // Several gateways take the gateway a moment to connect; callers read
        // the interfaces right after this returns.
        auto settling = m_clock.delay(kEthernetSettleTime);
        co_await settling;
        // The delay is a second suspension, so the check made before it no longer counts.
        alive.ensure();
    }
    m_endpoint.apiUtils().checkResponseWithoutData(response);
}

QCoro::Task<> DeviceInterfaceRestApi::deleteEthernetDeviceInterface(
    ManageEthernetDeviceInterfaceRequestData interface)
{
    // The interface is addressed by MAC address and port together; the `ipAddress` of the request
    // data is not used.
    return m_endpoint.write(RequestType::delete_,
                            paths::daliEthernetDeleteUri(interface.macAddress, interface.port));
}

QCoro::Task<> DeviceInterfaceRestApi::putDaliInterfaceUpdate(QString interfaceId, QString body)
{
    auto alive = m_lifetime.token();
    RequestOptions options;
    options.body = std::move(body);
    // This and the test below are both needed: this one concerns the monitoring, while the test
    // keeps 402 away from `checkResponseWithoutData`, which throws for a non-2xx status. So 402
    // ends normally, and 404 throws.
    options.codesIgnoredByMonitoring = {402};
    auto requesting = m_endpoint.call(
        RequestType::put, paths::daliInterfaceBaseTechDetails(interfaceId), std::move(options));
    const QvResponse response = co_await requesting;
    alive.ensure();
    if (response.statusCode == 402) {
        // An interface without a switchable power supply; nothing to change.
        co_return;
    }
    m_endpoint.apiUtils().checkResponseWithoutData(response);
}

} // namespace orbilume::infrastructure
