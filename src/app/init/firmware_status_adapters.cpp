/*
 * Answers both management commands with a task that fails with the unknown domain error.
 */
#include "firmware_status_adapters.h"

#include "domain/domain_error.h"

namespace orbilume::app {

namespace {

QCoro::Task<> refuse()
{
    throw domain::DomainErrorException(domain::DomainError::unknown);
    // Never reached, but it makes the function a coroutine: the exception is stored in the task
    // and rises where the task is awaited, not at the call.
    co_return;
}

} // namespace

QCoro::Task<> UnavailableManagementAdapter::reboot()
{
    return refuse();
}

QCoro::Task<> UnavailableManagementAdapter::resetOrbilumeToFactorySettings()
{
    return refuse();
}

} // namespace orbilume::app
