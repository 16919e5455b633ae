#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace orbilume::core::detail {

/// The logger section of the failures of detached work (`core::detach`).
inline const QString kDetachedWorkSection = QStringLiteral("detached work");

/// `logEscapedException` with a logger section: the line is written only
/// while that section is switched on.
void logEscapedException(const QString &section, std::exception_ptr error,
                         const std::optional<QString> &logSection) noexcept;

} // namespace orbilume::core::detail
