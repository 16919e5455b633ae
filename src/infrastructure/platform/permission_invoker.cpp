/*
 * Decides from the platform's answers whether a permission counts as granted, and which callback
 * or explanation follows. request() reads the status, asks for rationale advice only if that
 * status is not a grant, then either sends a rationale or runs the matching callback. The three
 * readers it builds on log platform exceptions and return a cautious value instead. The storage
 * variant skips the platform and only reacts to a reported refusal.
 */
#include "permission_invoker.h"

#include "permission_platform.h"

#include "core/qv_logger.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using application::Permission;
using application::PermissionStatus;

namespace {

const QString permissionsSection = u"permissions"_s;

// Rethrowing is the way to reach the text inside an exception_ptr. The pointer must not be null;
// the callers here pass one taken from current_exception() inside a handler.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

void logFailure(const QString &what, std::exception_ptr error)
{
    core::QvLogger::instance().logData(what + describe(error), core::LogLevel::exception,
                                       permissionsSection);
}

} // namespace

PermissionInvoker::PermissionInvoker(Permission permission,
                                     application::PermissionRationaleAdapter &rationaleAdapter,
                                     PermissionPlatform &platform)
    : m_permission(permission)
    , m_rationaleAdapter(rationaleAdapter)
    , m_platform(platform)
{}

QCoro::Task<bool> PermissionInvoker::request(Callbacks callbacks)
{
    // The token is taken before the first wait, so ensure() can stop the coroutine after each of
    // the next two waits before it touches members again.
    auto alive = m_lifetime.token();
    auto statusReading = getPermissionStatus();
    const PermissionStatus status = co_await statusReading;
    alive.ensure();
    const bool granted = status == PermissionStatus::granted || status == PermissionStatus::limited;
    bool explain = false;
    if (!granted) {
        auto adviceReading = getShouldShowRequestRationale();
        explain = co_await adviceReading;
        alive.ensure();
    }
    // The first advised explanation replaces the callbacks. With status denied and advice true,
    // the first request() sends the rationale and returns false without calling onDenied; the
    // second finds the flag set and calls onDenied. Setting the flag before showRequest() keeps a
    // request made during that call from explaining again.
    if (explain && !m_rationaleShown) {
        m_rationaleShown = true;
        m_rationaleAdapter.showRequest(m_permission);
        co_return false;
    }
    switch (status) {
    case PermissionStatus::denied:
        if (callbacks.onDenied) {
            callbacks.onDenied();
        }
        co_return false;
    case PermissionStatus::granted:
    case PermissionStatus::limited:
        if (callbacks.onGranted) {
            // The service is read only when a callback wants to know. Its state does not change
            // the result: with location switched off, onGranted receives false and request() still
            // returns true.
            auto serviceReading = getServiceEnabled();
            const bool serviceEnabled = co_await serviceReading;
            callbacks.onGranted(serviceEnabled);
        }
        co_return true;
    case PermissionStatus::permanentlyDenied:
        if (callbacks.onPermanentlyDenied) {
            callbacks.onPermanentlyDenied();
        }
        co_return false;
    case PermissionStatus::restricted:
    case PermissionStatus::provisional: co_return false;
    }
    co_return false;
}

QCoro::Task<PermissionStatus> PermissionInvoker::getPermissionStatus()
{
    std::exception_ptr failure;
    try {
        auto reading = m_platform.status(m_permission);
        const PermissionStatus status = co_await reading;
        co_return status;
    } catch (...) {
        // A status that cannot be read counts as denied, so request() takes the path of a refusal
        // instead of failing.
        failure = std::current_exception();
    }
    logFailure(u"getPermissionStatus threw: "_s, failure);
    co_return PermissionStatus::denied;
}

QCoro::Task<bool> PermissionInvoker::getServiceEnabled()
{
    // Only the location permission has a service to ask about; for the others the platform is not
    // called.
    if (m_permission != Permission::locationWhenInUse) {
        co_return true;
    }
    std::exception_ptr failure;
    try {
        auto reading = m_platform.serviceEnabled(m_permission);
        const bool enabled = co_await reading;
        co_return enabled;
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure(u"serviceStatus.isEnabled threw: "_s, failure);
    co_return false;
}

QCoro::Task<bool> PermissionInvoker::getShouldShowRequestRationale()
{
    std::exception_ptr failure;
    try {
        auto reading = m_platform.shouldShowRequestRationale(m_permission);
        const bool advice = co_await reading;
        co_return advice;
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure(u"shouldShowRequestRationale threw: "_s, failure);
    co_return false;
}

// Repeated refusals send one rationale per object, since the flag is never reset.
void DummyStoragePermissionInvoker::onPermissionDenied()
{
    if (!m_rationaleShown) {
        m_rationaleShown = true;
        m_rationaleAdapter.showRequest(Permission::storage);
    }
}

} // namespace orbilume::infrastructure
