#pragma once

#include <QStringList>

namespace orbilume::domain {

/// The gateway addresses offered for auto-completion on the connection
/// page, kept in the plain preferences.
struct IpAutoCompleteOptions
{
    QStringList options;

    /// "IpAutoCompleteOptions(options: [a, b])".
    QString toString() const;
    bool operator==(const IpAutoCompleteOptions &) const = default;
};

size_t qHash(const IpAutoCompleteOptions &value, size_t seed = 0);

} // namespace orbilume::domain
