#pragma once

#include <array>
#include <string_view>

namespace orbilume::l10n::detail {

inline constexpr int languageCount = 10;

// The compiled texts of one language, indexed by slot: a plain or inserting key
// has one slot, a plural key two (the one form, then the other form).
struct LanguageData
{
    std::u16string_view code;
    const std::u16string_view *slots;
};

// In the order cs, de, en, es, fr, it, nl, pl, pt, ro (the tables' language indices).
const std::array<LanguageData, languageCount> &languageData();

} // namespace orbilume::l10n::detail
