#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace orbilume::infrastructure {

/// The show-children answer's text cut at member boundaries, so that its
/// parts can be parsed side by side: `rest` holds the text of runs of
/// consecutive members of the "rest" object (each run without the braces
/// around it), `others` the members of the root object beside "rest". Every
/// byte of the answer is either checked here (the root's and the "rest"
/// object's braces, separators and white space) or lies inside one of the
/// texts, so an answer whose texts all parse is JSON.
struct ShowChildrenAnswerParts
{
    std::vector<std::string_view> rest;
    std::vector<std::string_view> others;

    /// The parts of `answer`, at most `runs` runs of "rest" members; nothing
    /// when the answer does not have the expected form (the whole answer is
    /// then parsed at once, which reports what is wrong).
    static std::optional<ShowChildrenAnswerParts> cut(std::string_view answer, int runs);
};

} // namespace orbilume::infrastructure
