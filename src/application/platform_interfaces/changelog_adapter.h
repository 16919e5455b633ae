#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace orbilume::application {

/// One page of the release notes: the version it belongs to and the asset
/// that holds it as HTML.
struct Changelog
{
    QString version;
    QString asset;

    bool operator==(const Changelog &) const = default;
};

/// Finds the release notes delivered with the program.
class ChangelogAdapter
{
public:
    virtual ~ChangelogAdapter() = default;

    /// The pages in the user's language, newest version first.
    virtual QCoro::Task<QList<Changelog>> getChangelogs() = 0;
};

} // namespace orbilume::application
