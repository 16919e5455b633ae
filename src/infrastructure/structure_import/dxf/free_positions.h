#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace orbilume::infrastructure {

/// The positions of a sorted index whose items are still free. A range's
/// free items, or only the largest of them, are found without passing the
/// items taken before (a tree of the largest free item per segment), so
/// taking items one by one never makes later searches slower.
class FreePositions
{
public:
    /// `order[position]` is the item at that position; all start free.
    explicit FreePositions(const std::vector<size_t> &order);

    void erase(size_t position);
    /// The free items at positions `from` to before `to`, appended to `items`.
    void collect(size_t from, size_t to, std::vector<size_t> &items) const;
    /// The largest free item at positions `from` to before `to`.
    std::optional<size_t> largest(size_t from, size_t to) const;

private:
    void collect(size_t node, size_t nodeFrom, size_t nodeTo, size_t from, size_t to,
                 std::vector<size_t> &items) const;
    size_t largest(size_t node, size_t nodeFrom, size_t nodeTo, size_t from, size_t to) const;

    size_t m_leaves = 1;
    /// Per node the largest free item below it plus one; 0 for none.
    std::vector<size_t> m_tree;
};

} // namespace orbilume::infrastructure
