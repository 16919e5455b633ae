/*
 * Extracts a drawing's block definitions and offers them by the handle of a referencing INSERT or
 * by block name. Both lookups start from `blockDefinitions`, which cuts the blocks section into
 * ranges and has `parseBlock` read each one. The lookup by INSERT also joins them with the block
 * records, matching a record's handle to a block's owner handle. Ranges exclude their end, and
 * `kMissing` as a start means that no range is open.
 */
#include "dxf_block.h"

#include "dxf_import_error.h"
#include "group_code_categories.h"

#include <utility>

namespace orbilume::infrastructure {

namespace {

using Range = GroupCodeCategories::Range;

// Links an INSERT to a block: `insertHandle` is the record's code 331, and `handle` is its code 5,
// which the block repeats as its owner.
struct BlockRecord
{
    QString insertHandle;
    QString handle;
};

/// Each record of the "BLOCK_RECORD" table that lists a referencing INSERT
/// (its first code 331).
std::vector<BlockRecord> blockRecords(const GroupCodeCategories &categories)
{
    std::vector<BlockRecord> records;
    const Range table = categories.table(QStringLiteral("BLOCK_RECORD"));
    const auto addRecord = [&](Range record) {
        const qsizetype insert = categories.findIndex(331, record);
        // A record without code 331 is left out, so a block that no INSERT references cannot cause
        // the missing block error in `parseByInsertHandle`.
        if (insert != GroupCodeCategories::kMissing) {
            records.push_back({categories.value(insert), categories.findValue(5, record)});
        }
    };
    qsizetype start = GroupCodeCategories::kMissing;
    for (qsizetype pair = table.begin; pair < table.end; ++pair) {
        if (categories.is(pair, 0, "BLOCK_RECORD")) {
            // A record ends where the next one starts, and the last ends with the table, which is
            // why it is added after the loop. Starts at 10 and 25 in a table ending at 40 give 10
            // to 25 and 25 to 40.
            if (start != GroupCodeCategories::kMissing) {
                addRecord({start, pair});
            }
            start = pair;
        }
    }
    if (start != GroupCodeCategories::kMissing) {
        addRecord({start, table.end});
    }
    return records;
}

DxfBlock parseBlock(const GroupCodeCategories &categories, Range range)
{
    DxfBlock block;
    block.ownerHandle = categories.findValue(330, range);
    block.name = categories.findValue(2, range);
    for (qsizetype pair = range.begin; pair < range.end; ++pair) {
        if (!categories.is(pair, 0, "LINE")) {
            continue;
        }
        qsizetype end = pair + 1;
        // The element's pairs run up to the next code 0 or the end of the block. Bounding the
        // search this way keeps a LINE that lacks a coordinate from taking one of a later element.
        while (end < range.end && categories.code(end) != 0) {
            ++end;
        }
        const Range line{pair, end};
        block.lineEnds.push_back({categories.findValueAsDouble(11, line),
                                  categories.findValueAsDouble(21, line),
                                  categories.findValueAsDouble(31, line)});
        // The loop's own increment then lands on the pair that ended this LINE. For a LINE from 4
        // to 9, `pair` becomes 8 and goes on at 9, so a LINE starting there is not skipped.
        pair = end - 1;
    }
    return block;
}

/// The block definitions, from each "BLOCK" to its "ENDBLK" (R12 files have
/// no "AcDbBlockEnd" marker).
std::vector<DxfBlock> blockDefinitions(const GroupCodeCategories &categories)
{
    std::vector<DxfBlock> blocks;
    const Range section = categories.blocks;
    qsizetype start = GroupCodeCategories::kMissing;
    for (qsizetype pair = section.begin; pair < section.end; ++pair) {
        // A second "BLOCK" before any "ENDBLK" restarts the range, so the unfinished block is
        // dropped, as is one still open at the section's end.
        if (categories.is(pair, 0, "BLOCK")) {
            start = pair;
        } else if (start != GroupCodeCategories::kMissing && categories.is(pair, 0, "ENDBLK")) {
            // The end is one past the "ENDBLK" pair, so that pair belongs to the range.
            blocks.push_back(parseBlock(categories, {start, pair + 1}));
            start = GroupCodeCategories::kMissing;
        }
    }
    return blocks;
}

} // namespace

QHash<QString, DxfBlock> DxfBlock::parseByInsertHandle(const GroupCodeCategories &categories)
{
    QHash<QString, qsizetype> blockByOwner;
    std::vector<DxfBlock> blocks = blockDefinitions(categories);
    for (qsizetype index = 0; index < static_cast<qsizetype>(blocks.size()); ++index) {
        const QString &owner = blocks[static_cast<size_t>(index)].ownerHandle;
        // The first block of an owner wins; `insert` alone would replace it with a later one.
        if (!blockByOwner.contains(owner)) {
            blockByOwner.insert(owner, index);
        }
    }
    QHash<QString, DxfBlock> result;
    for (const BlockRecord &record : blockRecords(categories)) {
        const auto found = blockByOwner.constFind(record.handle);
        if (found == blockByOwner.cend()) {
            throw DxfImportError("The drawing has no block for the block record \""
                                 + record.handle.toStdString() + "\".");
        }
        // The block is copied, not moved, because several records may lead to the same one. If two
        // records name the same INSERT, the later replaces the earlier.
        result.insert(record.insertHandle, blocks[static_cast<size_t>(*found)]);
    }
    return result;
}

QHash<QString, DxfBlock> DxfBlock::parseByName(const GroupCodeCategories &categories)
{
    QHash<QString, DxfBlock> result;
    for (DxfBlock &block : blockDefinitions(categories)) {
        // Unnamed blocks are left out, since an INSERT places a block by its name. The list is a
        // temporary owned by this loop, so its blocks can be moved from.
        if (!block.name.isEmpty() && !result.contains(block.name)) {
            result.emplace(block.name, std::move(block));
        }
    }
    return result;
}

} // namespace orbilume::infrastructure
