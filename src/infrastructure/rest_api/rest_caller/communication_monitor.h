#pragma once

#include "request_type.h"

#include "core/broadcast_channel.h"
#include "core/clock.h"
#include "core/ordered_set.h"
#include "domain/orbilume_system/communication_error.h"

#include <QString>

#include <optional>

namespace orbilume::infrastructure {

/// Whether writes are in progress: `busy` (a write is in flight), `idle`, or
/// `saving` (the persistent save has started).
enum class CommunicationBusyIdle
{
    busy,
    idle,
    saving
};

QString toString(CommunicationBusyIdle state);

/// Watches the answers of the REST caller: publishes a `CommunicationError`
/// for failed requests, for a gateway that restarted behind the system's back
/// ("changecounter" fell) and for changes by another client ("changecounter"
/// rose more than our own writes explain, or "lastchangeby" names someone
/// else); and publishes busy and idle around writes.
class CommunicationMonitor
{
public:
    static constexpr core::Milliseconds kBusyTimeout{5000};
    static constexpr core::Milliseconds kIdleDelay{200};

    explicit CommunicationMonitor(core::Clock &clock);

    /// Called once per answer and once per request that got no answer
    /// (status 408, no headers). Statuses in `codesIgnoredByMonitoring`
    /// publish nothing but still feed the counter check.
    void checkOrbilumeConfigInterrupted(RequestType type, int statusCode,
                                        std::optional<qint64> changeCounter,
                                        std::optional<QString> lastChangedBy,
                                        const core::OrderedSet<int> &codesIgnoredByMonitoring = {});

    void registerWritingRequest();
    void registerAnswer();
    /// Publishes `saving`.
    void triggerSave();
    /// Publishes `unknown` for an answer whose JSON has the wrong shape.
    void addParsingError();
    /// Publishes `eventSocketLost`: the event socket could not be opened or
    /// was closed.
    void reportEventSocketLost();
    /// Forgets the change counter, the recorded client and the open writes
    /// for a new connection.
    void resetConnection();
    void registerExpectedRestart() { m_expectedRestart = true; }
    void unregisterExpectedRestart() { m_expectedRestart = false; }

    core::Stream<domain::CommunicationError> communicationError() const
    {
        return m_errors.stream();
    }
    core::Stream<CommunicationBusyIdle> communicationState() const { return m_states.stream(); }

private:
    void checkCounter(RequestType type, qint64 answerCounter);
    void checkLastChangedBy(const QString &value);

    core::Clock &m_clock;
    bool m_initialised = false;
    qint64 m_changeCounter = 0;
    QString m_lastChangedBy;
    bool m_lastChangedByRecorded = false;
    int m_openWrites = 0;
    bool m_expectedRestart = false;
    core::Timer m_busyTimeout;
    core::Timer m_idleDelay;
    core::BroadcastChannel<domain::CommunicationError> m_errors;
    core::BroadcastChannel<CommunicationBusyIdle> m_states;
};

} // namespace orbilume::infrastructure
