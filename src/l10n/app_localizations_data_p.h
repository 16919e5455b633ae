#pragma once

#include <array>
#include <span>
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

// A key of the catalogue: its first slot, its parameter names joined by ","
// and whether it has a one and an other form.
struct KeyInfo
{
    std::u16string_view name;
    int slot;
    std::u16string_view parameters;
    bool plural;
};

// The keys in accessor order (AppLocalizations::keyCount of them).
std::span<const KeyInfo> keyCatalogue();

// In the order cs, de, en, es, fr, it, nl, pl, pt, ro (the tables' language indices).
const std::array<LanguageData, languageCount> &languageData();

} // namespace orbilume::l10n::detail
