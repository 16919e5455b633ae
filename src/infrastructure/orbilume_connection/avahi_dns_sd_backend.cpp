/*
 * Browses for services through an Avahi client and turns its C callbacks into `report` calls on
 * the run's handle. `startDiscovery` creates the client and the browser. Each appearance that the
 * browser announces gets a resolver, and its answer becomes a `found` report with host, address
 * and text attributes. Disappearances are counted by service name, so `lost` is reported once the
 * last appearance is gone. Stopping frees the resolvers and the browser, while the client stays
 * until the handle is disposed or destroyed.
 */
#include "avahi_dns_sd_backend.h"

#include "qt_avahi_poll.h"

#include "core/qv_logger.h"

#include <QHash>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>

#include <unordered_set>

namespace orbilume::infrastructure {

namespace {

void logWarning(const QString &message)
{
    core::QvLogger::instance().logData(message, core::LogLevel::warning);
}

QString errorText(AvahiClient *client)
{
    return QString::fromUtf8(avahi_strerror(avahi_client_errno(client)));
}

/// One browsing run: its own client, the browser and the resolvers in flight.
class AvahiDiscovery final : public DnsSdDiscovery
{
public:
    AvahiDiscovery() = default;
    // Avahi holds `this` as the user data of its callbacks, so the object must keep its address
    // for as long as the client, the browser or a resolver exists.
    AvahiDiscovery(const AvahiDiscovery &) = delete;
    AvahiDiscovery &operator=(const AvahiDiscovery &) = delete;
    ~AvahiDiscovery() override { release(); }

    void begin(const QString &serviceType)
    {
        int error = 0;
        // Without flags, creation fails when no daemon is running instead of waiting for one. The
        // state callback can already run inside this call, while `m_client` is still null, which
        // is why `onClientState` works with the client it is given.
        m_client = avahi_client_new(qtAvahiPoll(), AvahiClientFlags(0),
                                    &AvahiDiscovery::onClientState, this, &error);
        if (m_client == nullptr) {
            throw DnsSdException(QStringLiteral("DNS-SD service unavailable: %1")
                                     .arg(QString::fromUtf8(avahi_strerror(error))));
        }
        const QByteArray type = serviceType.toUtf8();
        m_browser = avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                              type.constData(), nullptr, AvahiLookupFlags(0),
                                              &AvahiDiscovery::onBrowse, this);
        if (m_browser == nullptr) {
            // The reason is read first because `release` frees the client that holds the error
            // number.
            const QString reason = errorText(m_client);
            release();
            throw DnsSdException(QStringLiteral("DNS-SD browsing refused: %1").arg(reason));
        }
    }

    // Ends browsing and drops lookups still in flight, so services not resolved by now are not
    // reported. Clearing the set and nulling the browser make a repeated call harmless, as happens
    // when a stopped run is disposed later.
    void stopBrowsing()
    {
        for (AvahiServiceResolver *resolver : m_resolvers) {
            avahi_service_resolver_free(resolver);
        }
        m_resolvers.clear();
        if (m_browser != nullptr) {
            avahi_service_browser_free(m_browser);
            m_browser = nullptr;
        }
    }

    // The Avahi objects go first, so no callback can arrive any more when the base class drops the
    // listener and the kept reports.
    void dispose() override
    {
        release();
        DnsSdDiscovery::dispose();
    }

private:
    void release()
    {
        // The order matters: freeing a client also frees the browsers and resolvers that belong to
        // it, so freeing those afterwards would touch dead memory.
        stopBrowsing();
        if (m_client != nullptr) {
            avahi_client_free(m_client);
            m_client = nullptr;
        }
    }

    static void onClientState(AvahiClient *client, AvahiClientState state, void *)
    {
        if (state == AVAHI_CLIENT_FAILURE) {
            logWarning(
                QStringLiteral("Discovery: the DNS-SD service failed: %1").arg(errorText(client)));
        }
    }

    static void onBrowse(AvahiServiceBrowser *browser, AvahiIfIndex interface,
                         AvahiProtocol protocol, AvahiBrowserEvent event, const char *name,
                         const char *type, const char *domain, AvahiLookupResultFlags,
                         void *userdata)
    {
        auto *self = static_cast<AvahiDiscovery *>(userdata);
        switch (event) {
        case AVAHI_BROWSER_NEW: self->onServiceNew(interface, protocol, name, type, domain); return;
        case AVAHI_BROWSER_REMOVE: self->onServiceRemoved(name); return;
        case AVAHI_BROWSER_FAILURE:
            logWarning(QStringLiteral("Discovery: browsing failed: %1")
                           .arg(errorText(avahi_service_browser_get_client(browser))));
            return;
        // These events only mark progress of the browsing and carry no service.
        case AVAHI_BROWSER_ALL_FOR_NOW:
        case AVAHI_BROWSER_CACHE_EXHAUSTED: return;
        }
    }

    void onServiceNew(AvahiIfIndex interface, AvahiProtocol protocol, const char *name,
                      const char *type, const char *domain)
    {
        // A service is seen once per interface and transport protocol; it is
        // lost when it has gone from all of them.
        ++m_presence[QString::fromUtf8(name)];
        // Addresses are looked up as IPv4 only.
        AvahiServiceResolver *resolver = avahi_service_resolver_new(
            m_client, interface, protocol, name, type, domain, AVAHI_PROTO_INET,
            AvahiLookupFlags(0), &AvahiDiscovery::onResolved, this);
        // The appearance counted above stays counted, so its later removal still balances.
        if (resolver == nullptr) {
            logWarning(QStringLiteral("Discovery: cannot resolve %1: %2")
                           .arg(QString::fromUtf8(name), errorText(m_client)));
            return;
        }
        m_resolvers.insert(resolver);
    }

    void onServiceRemoved(const char *name)
    {
        const QString serviceName = QString::fromUtf8(name);
        auto it = m_presence.find(serviceName);
        // A name without a counted appearance gives no `lost` report.
        if (it == m_presence.end()) {
            return;
        }
        // For example, a service seen on two interfaces over two protocols counts 4. Three
        // removals bring it down to 1 and stay silent, and the fourth reaches 0 and reports the
        // loss.
        if (--it.value() > 0) {
            return;
        }
        m_presence.erase(it);
        DnsSdService service;
        service.name = serviceName;
        report(service, DnsSdServiceStatus::lost);
    }

    static void onResolved(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol,
                           AvahiResolverEvent event, const char *name, const char *, const char *,
                           const char *hostName, const AvahiAddress *address, uint16_t,
                           AvahiStringList *txt, AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<AvahiDiscovery *>(userdata);
        // Each resolver serves for one answer and is freed here. Leaving it in the set would make
        // `stopBrowsing` free it a second time.
        self->m_resolvers.erase(resolver);
        if (event == AVAHI_RESOLVER_FOUND) {
            DnsSdService service;
            service.name = QString::fromUtf8(name);
            service.host = QString::fromUtf8(hostName);
            service.attributes = attributesOf(txt);
            // At most one address is added per answer. The same service resolved on another
            // interface arrives as a separate `found` report.
            if (address != nullptr) {
                char text[AVAHI_ADDRESS_STR_MAX];
                avahi_address_snprint(text, sizeof text, address);
                service.addresses.append(QHostAddress(QString::fromLatin1(text)));
            }
            // By now the name, host and text records are copied out of Avahi's memory. The
            // resolver is freed before the report because the listener may dispose the run, which
            // frees the client and all that belongs to it.
            avahi_service_resolver_free(resolver);
            self->report(service, DnsSdServiceStatus::found);
            return;
        }
        // The error text is fetched through the resolver, so this has to come before freeing it.
        logWarning(QStringLiteral("Discovery: resolving %1 failed: %2")
                       .arg(QString::fromUtf8(name),
                            errorText(avahi_service_resolver_get_client(resolver))));
        avahi_service_resolver_free(resolver);
    }

    // Turns the text records into a map: "id=7" gives the value "7", "id=" an empty value, and
    // "id" alone no value. The size is passed along, so values may contain zero bytes.
    static core::OrderedMap<QString, std::optional<QByteArray>> attributesOf(AvahiStringList *txt)
    {
        core::OrderedMap<QString, std::optional<QByteArray>> attributes;
        for (AvahiStringList *item = txt; item != nullptr;
             item = avahi_string_list_get_next(item)) {
            char *key = nullptr;
            char *value = nullptr;
            size_t size = 0;
            if (avahi_string_list_get_pair(item, &key, &value, &size) != 0) {
                continue;
            }
            const QString keyText = QString::fromUtf8(key);
            // The first occurrence of a key counts.
            if (!attributes.contains(keyText)) {
                attributes.set(keyText, value == nullptr ? std::nullopt
                                                         : std::optional<QByteArray>(
                                                             QByteArray(value, qsizetype(size))));
            }
            // Avahi allocated both strings for this call, so they go back through its own
            // allocator, also when the key was a duplicate.
            avahi_free(key);
            avahi_free(value);
        }
        return attributes;
    }

    AvahiClient *m_client = nullptr;
    AvahiServiceBrowser *m_browser = nullptr;
    // Lookups still waiting for an answer. A resolver leaves the set when it is freed, in
    // `onResolved` or `stopBrowsing`.
    std::unordered_set<AvahiServiceResolver *> m_resolvers;
    // Current appearances per service name. Stored counts stay above 0 because an entry is erased
    // on reaching it.
    QHash<QString, int> m_presence;
};

} // namespace

QCoro::Task<std::shared_ptr<DnsSdDiscovery>> AvahiDnsSdBackend::startDiscovery(QString serviceType)
{
    auto discovery = std::make_shared<AvahiDiscovery>();
    // When this throws, the handle is destroyed and the exception reaches whoever awaits the task.
    // Services reported before a listener is set wait in the base class.
    discovery->begin(serviceType);
    co_return std::shared_ptr<DnsSdDiscovery>(discovery);
}

QCoro::Task<> AvahiDnsSdBackend::stopDiscovery(std::shared_ptr<DnsSdDiscovery> discovery)
{
    // A null handle or one of another backend is left alone.
    if (auto *avahi = dynamic_cast<AvahiDiscovery *>(discovery.get())) {
        avahi->stopBrowsing();
    }
    co_return;
}

} // namespace orbilume::infrastructure
