#pragma once

#include <QString>

namespace orbilume::domain {

/// The user logged in to the cloud portal, kept in the secure store.
struct QvOneUserDetails
{
    QString firstName;
    QString lastName;
    QString email;

    QString toString() const;
    bool operator==(const QvOneUserDetails &) const = default;
};

size_t qHash(const QvOneUserDetails &details, size_t seed = 0);

} // namespace orbilume::domain
