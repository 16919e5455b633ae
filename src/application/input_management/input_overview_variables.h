#pragma once

namespace orbilume::application {

/// Kept for the whole run (root scope): set when a picker's create button
/// sends the user to the inputs page, so that its logical view returns to
/// the groups tab the next time it gains focus; only that view clears it.
struct InputOverviewVariables
{
    bool resetToFirstTab = false;
};

} // namespace orbilume::application
