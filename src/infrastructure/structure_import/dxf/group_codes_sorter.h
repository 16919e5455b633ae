#pragma once

#include "group_code_categories.h"

#include <string_view>

namespace orbilume::infrastructure {

/// Sorts a drawing's lines, one call per line, into the pairs of the HEADER,
/// TABLES, BLOCKS and ENTITIES sections. Code and value lines alternate
/// strictly. A line "EOF" ends the reading wherever it stands, also as the
/// text of a drawing element, as the file format's readers do.
class GroupCodesSorter
{
public:
    explicit GroupCodesSorter(GroupCodeCategories &categories);

    /// Throws `DxfImportError` for a code line that is not an integer.
    void parse(std::string_view line);
    bool isDone() const { return m_done; }
    /// Splits the tables section into its tables; call once after the last line.
    void finish();

private:
    enum class Section
    {
        none,
        named,
        header,
        tables,
        blocks,
        entities,
    };

    void parseValue(std::string_view value);
    void nameSection(std::string_view name);
    GroupCodeCategories::Range *recordedRange();

    GroupCodeCategories &m_categories;
    bool m_expectCode = true;
    bool m_done = false;
    int m_code = 0;
    qint64 m_lineNumber = 0;
    Section m_section = Section::none;
    qsizetype m_sectionStart = 0;
    GroupCodeCategories::Range m_tables;
};

} // namespace orbilume::infrastructure
