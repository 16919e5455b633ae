/*
 * Keeps the list of gateways found in the network and publishes a status when a search starts, the
 * list changes or the search ends. `start` and `stop` take the same mutex, so they never overlap.
 * Reports from the discovery handle come in through `onServiceFound`, which adds or removes list
 * entries.
 */
#include "nsd_discovery_adapter.h"

#include "orbilume_service_parser.h"

#include "core/qv_logger.h"
#include "domain/domain_error.h"

namespace orbilume::infrastructure {

using domain::DiscoveryStatus;

NsdDiscoveryAdapter::NsdDiscoveryAdapter(std::shared_ptr<DnsSdBackend> backend)
    : m_backend(std::move(backend))
{}

NsdDiscoveryAdapter::~NsdDiscoveryAdapter()
{
    // The handle's listener points at this adapter.
    if (m_discovery) {
        m_discovery->dispose();
    }
}

QCoro::Task<> NsdDiscoveryAdapter::start()
{
    // The token is taken before the first wait because the adapter may be gone afterwards; the
    // members may be touched only once it has been checked.
    auto alive = m_lifetime.token();
    auto lockTask = m_mutex.lock();
    auto guard = co_await lockTask;
    alive.ensure();
    m_discoveredOrbilumes.clear();

    std::shared_ptr<DnsSdDiscovery> discovery;
    try {
        auto startTask = m_backend->startDiscovery(serviceType);
        discovery = co_await startTask;
    } catch (const domain::DomainError &error) {
        throw domain::DomainErrorException(error);
    }
    // A plain `ensure` would leave the new run browsing with nobody to stop it, so the handle is
    // disposed before the exception is thrown.
    if (!alive) {
        discovery->dispose();
        throw core::ObjectReleasedError();
    }

    // A handle replaced without a stop would go on reporting the services of
    // its own run into this one.
    if (m_discovery && m_discovery != discovery) {
        m_discovery->dispose();
    }
    m_discovery = discovery;
    // Published before the listener is set, because setting it delivers the kept reports at once
    // and their `listChanged` would otherwise come first.
    m_statusChannel.add(DiscoveryStatus::searchStarted);
    m_discovery->setServiceListener([this](const DnsSdService &service, DnsSdServiceStatus status) {
        onServiceFound(service, status);
    });
}

QCoro::Task<> NsdDiscoveryAdapter::stop()
{
    auto alive = m_lifetime.token();
    auto lockTask = m_mutex.lock();
    auto guard = co_await lockTask;
    alive.ensure();
    auto stopTask = stopDiscovery();
    co_await stopTask;
    alive.ensure();
    // Also reached when nothing was running or the backend failed to stop with a `DnsSdException`.
    m_statusChannel.add(DiscoveryStatus::idle);
}

QCoro::Task<> NsdDiscoveryAdapter::stopDiscovery()
{
    // Touches nothing of the adapter after its wait.
    auto discovery = m_discovery;
    if (!discovery) {
        co_return; // never started: nothing runs
    }
    try {
        auto stopTask = m_backend->stopDiscovery(discovery);
        co_await stopTask;
    } catch (const DnsSdException &error) {
        core::QvLogger::instance().logData(QStringLiteral("Discovery: stopping failed: %1")
                                               .arg(QString::fromStdString(error.what())),
                                           core::LogLevel::warning);
    }
    // Reports already on their way while stopping still reach the listener.
    core::postToEventLoop([discovery] { discovery->dispose(); });
}

core::Stream<DiscoveryStatus> NsdDiscoveryAdapter::status() const
{
    return m_statusChannel.streamStartingWith(DiscoveryStatus::idle);
}

QList<domain::OrbilumeAdvertisement> NsdDiscoveryAdapter::discoveredOrbilumes() const
{
    return m_discoveredOrbilumes;
}

void NsdDiscoveryAdapter::onServiceFound(const DnsSdService &service, DnsSdServiceStatus status)
{
    switch (status) {
    case DnsSdServiceStatus::found: handleFoundService(service); return;
    case DnsSdServiceStatus::lost: handleLostService(service); return;
    }
}

void NsdDiscoveryAdapter::handleFoundService(const DnsSdService &service)
{
    // Gateways announce themselves as "orbilumeapp[<serial number>]"; other
    // web servers in the network are of no interest.
    if (!service.name || !service.name->contains(serviceNameMarker)) {
        return;
    }
    auto advertisement = OrbilumeServiceParser(service).getOrbiLumeService();
    // The same gateway can be reported several times, for example once per network interface; an
    // equal entry changes nothing and publishes nothing.
    if (m_discoveredOrbilumes.contains(advertisement)) {
        return;
    }
    m_discoveredOrbilumes.append(std::move(advertisement));
    m_statusChannel.add(DiscoveryStatus::listChanged);
}

void NsdDiscoveryAdapter::handleLostService(const DnsSdService &service)
{
    // A lost service carries only its name, so the serial number in it is the key.
    // "orbilumeapp[AABBCCDDEEFF]" becomes "AABBCCDDEEFF", which matches a stored
    // "aa:bb:cc:dd:ee:ff" once its separators are removed and case is ignored.
    QString key = service.name.value_or(QString());
    key.remove(serviceNameMarker + QLatin1Char('['));
    key.remove(QLatin1Char(']'));

    m_discoveredOrbilumes.removeIf([&key](const domain::OrbilumeAdvertisement &advertisement) {
        QString serial = advertisement.serialNumber();
        serial.remove(QLatin1Char(':'));
        serial.remove(QLatin1Char('-'));
        return serial.compare(key, Qt::CaseInsensitive) == 0;
    });
    // Published whether or not an entry matched.
    m_statusChannel.add(DiscoveryStatus::listChanged);
}

} // namespace orbilume::infrastructure
