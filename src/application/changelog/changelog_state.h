/*
 * Describes the progress of loading the release notes as a value with three forms, made by the
 * static functions. The private constructors keep other combinations out, such as a list together
 * with a running load.
 */
#pragma once

#include "application/platform_interfaces/changelog_adapter.h"

#include <optional>

namespace orbilume::application {

/// The release notes of the changelog dialog: none before the first load.
class ChangelogState
{
public:
    static ChangelogState initial() { return {}; }
    static ChangelogState loading() { return ChangelogState(std::nullopt, true); }
    // An empty list still counts as loaded: changelogs() then holds a value, and isInitial() is
    // false.
    static ChangelogState withChangelogs(QList<Changelog> changelogs)
    {
        return ChangelogState(std::move(changelogs), false);
    }

    const std::optional<QList<Changelog>> &changelogs() const { return m_changelogs; }
    bool isLoading() const { return m_isLoading; }
    /// Nothing loaded and no load running.
    bool isInitial() const { return !m_changelogs && !m_isLoading; }

    bool operator==(const ChangelogState &) const = default;

private:
    ChangelogState() = default;
    ChangelogState(std::optional<QList<Changelog>> changelogs, bool isLoading)
        : m_changelogs(std::move(changelogs))
        , m_isLoading(isLoading)
    {}

    // Without a value, m_isLoading tells a running load from the initial state.
    std::optional<QList<Changelog>> m_changelogs;
    bool m_isLoading = false;
};

} // namespace orbilume::application
