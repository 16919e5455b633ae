/*
 * Finds free items in a range of positions through a binary tree held in one array: node n has the
 * children 2n and 2n + 1, and the leaves start at m_leaves. The constructor fills the tree from
 * the bottom up, and erase renews the path from one leaf to the root. Both searches descend from
 * the root and turn back at segments that are used up or outside the range.
 */
#include "free_positions.h"

#include <algorithm>

namespace orbilume::infrastructure {

FreePositions::FreePositions(const std::vector<size_t> &order)
{
    // Three items get four leaves; the spare one stays 0 and so reads as taken.
    while (m_leaves < order.size()) {
        m_leaves *= 2;
    }
    m_tree.assign(2 * m_leaves, 0);
    for (size_t position = 0; position < order.size(); ++position) {
        m_tree[m_leaves + position] = order[position] + 1;
    }
    for (size_t node = m_leaves - 1; node > 0; --node) {
        m_tree[node] = std::max(m_tree[2 * node], m_tree[2 * node + 1]);
    }
}

void FreePositions::erase(size_t position)
{
    size_t node = m_leaves + position;
    m_tree[node] = 0;
    for (node /= 2; node > 0; node /= 2) {
        m_tree[node] = std::max(m_tree[2 * node], m_tree[2 * node + 1]);
    }
}

void FreePositions::collect(size_t from, size_t to, std::vector<size_t> &items) const
{
    if (from < to) {
        collect(1, 0, m_leaves, from, to, items);
    }
}

// For the order {2, 0, 1} the leaves hold 3, 1, 2, 0: positions 1 to before 3 give the maximum 2,
// hence item 1.
std::optional<size_t> FreePositions::largest(size_t from, size_t to) const
{
    const size_t found = from < to ? largest(1, 0, m_leaves, from, to) : 0;
    return found == 0 ? std::nullopt : std::optional(found - 1);
}

void FreePositions::collect(size_t node, size_t nodeFrom, size_t nodeTo, size_t from, size_t to,
                            std::vector<size_t> &items) const
{
    if (m_tree[node] == 0 || nodeTo <= from || to <= nodeFrom) {
        return;
    }
    if (node >= m_leaves) {
        items.push_back(m_tree[node] - 1);
        return;
    }
    const size_t middle = nodeFrom + (nodeTo - nodeFrom) / 2;
    collect(2 * node, nodeFrom, middle, from, to, items);
    collect(2 * node + 1, middle, nodeTo, from, to, items);
}

size_t FreePositions::largest(size_t node, size_t nodeFrom, size_t nodeTo, size_t from,
                              size_t to) const
{
    if (m_tree[node] == 0 || nodeTo <= from || to <= nodeFrom) {
        return 0;
    }
    if (from <= nodeFrom && nodeTo <= to) {
        return m_tree[node];
    }
    const size_t middle = nodeFrom + (nodeTo - nodeFrom) / 2;
    return std::max(largest(2 * node, nodeFrom, middle, from, to),
                    largest(2 * node + 1, middle, nodeTo, from, to));
}

} // namespace orbilume::infrastructure
