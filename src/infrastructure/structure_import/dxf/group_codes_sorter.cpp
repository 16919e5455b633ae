/*
 * Fills the shared GroupCodeCategories while the lines arrive, steered by m_section. A SECTION
 * pair is stored on trial, and the value after it decides whether the section gets a growing range
 * or is cut off again. ENDSEC has no special treatment: a section lasts until the next SECTION.
 * The tables stay in m_tables until finish splits them.
 */
#include "group_codes_sorter.h"

#include "dxf_import_error.h"

#include <string>

namespace orbilume::infrastructure {

GroupCodesSorter::GroupCodesSorter(GroupCodeCategories &categories)
    : m_categories(categories)
{}

void GroupCodesSorter::parse(std::string_view line)
{
    if (m_done) {
        return;
    }
    ++m_lineNumber;
    if (m_expectCode) {
        if (!parseDxfInt(line, m_code)) {
            throw DxfImportError("Line " + std::to_string(m_lineNumber)
                                 + " of the drawing should hold a group code but reads \""
                                 + std::string(line.substr(0, 40)) + "\".");
        }
    } else {
        parseValue(line);
    }
    m_expectCode = !m_expectCode;
    // Tested after the line is handled, so the EOF pair itself is still stored if a section is
    // being recorded.
    m_done = line == "EOF";
}

GroupCodeCategories::Range *GroupCodesSorter::recordedRange()
{
    switch (m_section) {
    case Section::header: return &m_categories.header;
    case Section::tables: return &m_tables;
    case Section::blocks: return &m_categories.blocks;
    case Section::entities: return &m_categories.entities;
    case Section::none:
    case Section::named: break;
    }
    return nullptr;
}

void GroupCodesSorter::parseValue(std::string_view value)
{
    // Two SECTION pairs in a row leave the first without a name, so it is dropped before the
    // second one takes its place.
    if (m_code == 0 && value == "SECTION") {
        // A new section; its pairs are kept only once its name is known.
        if (m_section == Section::named) {
            m_categories.truncate(m_sectionStart);
        }
        m_sectionStart = m_categories.size();
        m_categories.append(m_code, value);
        m_section = Section::named;
        return;
    }
    // Once named, a recorded section falls through to the append below, so its name pair is kept
    // too: SECTION at pair 10 gives the range {10, 11}, and the name extends it to {10, 12}.
    if (m_section == Section::named) {
        nameSection(value);
    }
    if (auto *range = recordedRange()) {
        m_categories.append(m_code, value);
        range->end = m_categories.size();
    }
}

void GroupCodesSorter::nameSection(std::string_view name)
{
    if (name == "HEADER") {
        m_section = Section::header;
    } else if (name == "TABLES") {
        m_section = Section::tables;
    } else if (name == "BLOCKS") {
        m_section = Section::blocks;
    } else if (name == "ENTITIES") {
        m_section = Section::entities;
    } else {
        // CLASSES, OBJECTS and sections of other names are not recorded.
        m_categories.truncate(m_sectionStart);
        m_section = Section::none;
        return;
    }
    *recordedRange() = {m_sectionStart, m_categories.size()};
}

void GroupCodesSorter::finish()
{
    if (m_section == Section::named) {
        m_categories.truncate(m_sectionStart);
        m_section = Section::none;
    }
    qsizetype start = GroupCodeCategories::kMissing;
    // The name is the value right after TABLE: with TABLE at 40 and ENDTAB at 55, pair 41 names
    // the range {40, 56}. A TABLE without an ENDTAB is given up when the next TABLE starts.
    for (qsizetype pair = m_tables.begin; pair < m_tables.end; ++pair) {
        if (m_categories.is(pair, 0, "TABLE")) {
            start = pair;
        } else if (start != GroupCodeCategories::kMissing && m_categories.is(pair, 0, "ENDTAB")) {
            m_categories.tables.insert(m_categories.value(start + 1), {start, pair + 1});
            start = GroupCodeCategories::kMissing;
        }
    }
}

} // namespace orbilume::infrastructure
