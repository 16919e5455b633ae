/*
 * Reads the session's persistent-saving flag through the system API and switches it on. The read
 * checks its lifetime token after the wait; the write uses no member afterwards and needs no
 * token.
 */
#include "rest_gateway_session_reader.h"

namespace orbilume::infrastructure {

RestGatewaySessionReader::RestGatewaySessionReader(std::shared_ptr<ISystemRestApi> systemApi)
    : m_systemApi(std::move(systemApi))
{}

QCoro::Task<bool> RestGatewaySessionReader::isPersistentSavingEnabled()
{
    auto alive = m_lifetime.token();
    auto reading = m_systemApi->getSession();
    const dto::SessionDto session = co_await reading;
    alive.ensure();
    co_return session.persistentSaving();
}

QCoro::Task<> RestGatewaySessionReader::enablePersistentSaving()
{
    // Forwards only; the API keeps itself alive for the request.
    return m_systemApi->putPersistentSaving(true);
}

} // namespace orbilume::infrastructure
