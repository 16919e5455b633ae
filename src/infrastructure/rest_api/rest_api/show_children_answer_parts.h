#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace orbilume::infrastructure {

/// The show-children answer's text read without building anything: `rest`
/// holds the members of the "rest" object (the key as written, quotes
/// included, and the value's text), `others` the members of the root object
/// beside "rest". Every byte of the answer is either checked here (the
/// root's and the "rest" object's braces, separators and white space) or
/// lies inside one of the texts, so an answer whose texts all parse is JSON.
struct ShowChildrenAnswerParts
{
    struct Member
    {
        std::string_view key;
        std::string_view value;
    };

    std::vector<Member> rest;
    std::vector<std::string_view> others;
    /// The deepest nesting of arrays and objects inside one member of the
    /// root ("rest" itself counts as one level).
    int deepestValue = 0;

    /// The parts of `answer`; nothing when the answer does not have the
    /// expected form (the whole answer is then parsed at once, which reports
    /// what is wrong).
    static std::optional<ShowChildrenAnswerParts> cut(std::string_view answer);
    /// The members of `object`, the text of one JSON object, with the
    /// deepest nesting inside one value; nothing for other text.
    static std::optional<std::vector<Member>> membersOf(std::string_view object, int &deepest);
};

} // namespace orbilume::infrastructure
