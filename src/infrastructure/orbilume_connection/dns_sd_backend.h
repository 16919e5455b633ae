#pragma once

#include "core/guarded_call.h"
#include "core/ordered_map.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::infrastructure {

/// One service as the DNS-SD service reports it. A lost service carries only
/// its name.
struct DnsSdService
{
    std::optional<QString> name;
    QString host;
    /// Text-record attributes by key; an attribute given without "=" has no value.
    core::OrderedMap<QString, std::optional<QByteArray>> attributes;
    QList<QHostAddress> addresses;
};

/// Whether a service appeared (resolved) or went away.
enum class DnsSdServiceStatus
{
    found,
    lost
};

/// A failure reported by the DNS-SD service (no daemon, browser refused, ...).
class DnsSdException : public std::runtime_error
{
public:
    explicit DnsSdException(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

/// The handle of one discovery run. Reports made before a listener is set are
/// kept and handed to it, so nothing found between the start and the
/// registration of the listener is lost. After `dispose` nothing more is
/// reported.
class DnsSdDiscovery
{
public:
    using ServiceListener = std::function<void(const DnsSdService &, DnsSdServiceStatus)>;

    virtual ~DnsSdDiscovery() = default;

    void setServiceListener(ServiceListener listener)
    {
        m_listener = std::move(listener);
        while (m_listener && !m_pending.empty() && !m_disposed) {
            auto [service, status] = std::move(m_pending.front());
            m_pending.pop_front();
            m_listener(service, status);
        }
    }

    /// Releases the platform's resources of the run; no reports follow.
    virtual void dispose()
    {
        m_disposed = true;
        m_listener = nullptr;
        m_pending.clear();
    }
    bool isDisposed() const { return m_disposed; }

protected:
    void report(const DnsSdService &service, DnsSdServiceStatus status)
    {
        if (m_disposed) {
            return;
        }
        if (!m_listener) {
            m_pending.emplace_back(service, status);
            return;
        }
        // A copy: the listener may replace itself. Reports arrive from the
        // platform's callbacks (C code under the event loop), so nothing the
        // listener throws may pass.
        auto listener = m_listener;
        core::callGuarded(QStringLiteral("Discovery listener"), [&] { listener(service, status); });
    }

private:
    ServiceListener m_listener;
    std::deque<std::pair<DnsSdService, DnsSdServiceStatus>> m_pending;
    bool m_disposed = false;
};

/// The desktop's DNS-SD (multicast DNS service discovery) service. Callbacks
/// of a discovery arrive on the thread that started it.
class DnsSdBackend
{
public:
    virtual ~DnsSdBackend() = default;

    /// Starts browsing for `serviceType` ("_http._tcp"). Every service found is
    /// resolved and its IPv4 addresses looked up before it is reported as
    /// found. Throws `DnsSdException` when the service cannot browse.
    virtual QCoro::Task<std::shared_ptr<DnsSdDiscovery>> startDiscovery(QString serviceType) = 0;
    /// Stops browsing of that run. Throws `DnsSdException` on failure.
    virtual QCoro::Task<> stopDiscovery(std::shared_ptr<DnsSdDiscovery> discovery) = 0;
};

} // namespace orbilume::infrastructure
