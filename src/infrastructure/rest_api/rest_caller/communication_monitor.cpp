#include "communication_monitor.h"

#include "api_utils.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using domain::CommunicationError;

QString toString(CommunicationBusyIdle state)
{
    switch (state) {
    case CommunicationBusyIdle::busy: return u"CommunicationBusyIdle.busy"_s;
    case CommunicationBusyIdle::idle: return u"CommunicationBusyIdle.idle"_s;
    case CommunicationBusyIdle::saving: return u"CommunicationBusyIdle.saving"_s;
    }
    return {};
}

CommunicationMonitor::CommunicationMonitor(core::Clock &clock)
    : m_clock(clock)
{}

void CommunicationMonitor::checkOrbilumeConfigInterrupted(
    RequestType type, int statusCode, std::optional<qint64> changeCounter,
    std::optional<QString> lastChangedBy, const core::OrderedSet<int> &codesIgnoredByMonitoring)
{
    const qint64 counter = changeCounter.value_or(-1);
    const QString changedBy = lastChangedBy.value_or(QString());

    if (!ApiUtils::isSuccessful(statusCode)) {
        if (codesIgnoredByMonitoring.contains(statusCode)) {
            checkCounter(type, counter);
        } else {
            m_errors.add(ApiUtils::getCommunicationErrorFromStatusCode(statusCode));
        }
        return;
    }

    if (!m_lastChangedByRecorded && type != RequestType::get) {
        m_lastChangedBy = changedBy;
        m_lastChangedByRecorded = true;
    }
    if (!m_initialised) {
        m_changeCounter = counter;
        m_initialised = true;
        return;
    }
    if (m_openWrites <= 1) {
        if (m_lastChangedByRecorded) {
            checkLastChangedBy(changedBy);
        }
        checkCounter(type, counter);
    }
}

void CommunicationMonitor::checkCounter(RequestType type, qint64 answerCounter)
{
    // A stored 0 switches the check off for the rest of the connection.
    if (m_changeCounter == 0) {
        return;
    }
    // The gateway's counter may be any 64-bit value: the expected value and
    // its bounds are computed in a wider type, so that none overflows.
    using Wide = __int128;
    const Wide answer = answerCounter;
    const Wide expected = Wide(m_changeCounter) + (type == RequestType::get ? 0 : 1);
    if (answer != expected) {
        if (answer < expected - m_openWrites) {
            if (!m_expectedRestart) {
                m_errors.add(CommunicationError::crashed);
            }
        } else if (answer > expected + m_openWrites) {
            m_errors.add(CommunicationError::foreignConfiguration);
        }
    }
    m_changeCounter = answerCounter;
}

void CommunicationMonitor::checkLastChangedBy(const QString &value)
{
    if (value == m_lastChangedBy) {
        return;
    }
    if (m_lastChangedBy.isEmpty()) {
        m_lastChangedBy = value;
        return;
    }
    m_errors.add(CommunicationError::foreignConfiguration);
}

void CommunicationMonitor::registerWritingRequest()
{
    if (m_openWrites == 0) {
        if (m_idleDelay.isActive()) {
            // Back-to-back writes stay one busy period.
            m_idleDelay.cancel();
        } else {
            m_states.add(CommunicationBusyIdle::busy);
            m_busyTimeout = m_clock.startTimer(kBusyTimeout, [this] {
                m_openWrites = 0;
                m_states.add(CommunicationBusyIdle::idle);
            });
        }
    }
    ++m_openWrites;
}

void CommunicationMonitor::registerAnswer()
{
    // An answer that arrives after the busy time-out reset the count belongs
    // to no counted write; the count never goes below zero.
    if (m_openWrites == 0) {
        return;
    }
    if (--m_openWrites == 0) {
        m_busyTimeout.cancel();
        m_idleDelay =
            m_clock.startTimer(kIdleDelay, [this] { m_states.add(CommunicationBusyIdle::idle); });
    }
}

void CommunicationMonitor::triggerSave()
{
    m_states.add(CommunicationBusyIdle::saving);
}

void CommunicationMonitor::addParsingError()
{
    m_errors.add(CommunicationError::unknown);
}

void CommunicationMonitor::reportEventSocketLost()
{
    m_errors.add(CommunicationError::eventSocketLost);
}

void CommunicationMonitor::resetConnection()
{
    m_initialised = false;
    m_lastChangedByRecorded = false;
    m_changeCounter = 0;
    m_openWrites = 0;
    unregisterExpectedRestart();
}

} // namespace orbilume::infrastructure
