#include "guarded_call.h"

#include "qv_logger.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace orbilume::core {

void logEscapedException(const QString &section, std::exception_ptr error) noexcept
{
    QString reason = u"unknown error"_s;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const nlohmann::json::parse_error &failure) {
        // Never its text: that quotes the input where it broke off, which
        // can be a password or a key.
        reason = u"JSON parse error at byte %1"_s.arg(failure.byte);
    } catch (const std::exception &failure) {
        reason = QString::fromUtf8(failure.what());
    } catch (...) {
    }
    try {
        // Logged without a logger section: an escaped error is always written.
        QvLogger::instance().logData(u"%1 failed: %2"_s.arg(section, reason), LogLevel::exception);
    } catch (...) {
    }
}

} // namespace orbilume::core
