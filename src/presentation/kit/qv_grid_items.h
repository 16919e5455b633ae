#pragma once

#include "presentation/kit/qv_grid_view.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace orbilume::presentation {

/// The items a grid (or a wrap) shows, remembered so that a new list builds
/// only the tiles whose item changed: a selection tap or one updated entry
/// rebuilds one tile, not the list. `Item` holds everything its tile shows
/// and compares with ==.
template<typename Item>
class QvGridItems
{
public:
    using Builder = std::function<QWidget *(const Item &item, int index)>;

    explicit QvGridItems(Builder builder)
        : m_builder(std::move(builder))
    {}

    /// Shows `items` in `grid`. A tile whose item equals the one shown at
    /// its index before stays; the others are built again.
    template<typename View>
    void show(View &grid, std::vector<Item> items)
    {
        auto shown = std::make_shared<const std::vector<Item>>(std::move(items));
        const std::shared_ptr<const std::vector<Item>> previous =
            m_grid.data() == static_cast<QWidget *>(&grid) ? m_items : nullptr;
        m_grid = &grid;
        m_items = shown;
        grid.setItems(
            [shown, builder = m_builder](int index) {
                return builder(shown->at(static_cast<std::size_t>(index)), index);
            },
            static_cast<int>(shown->size()),
            [&previous, &shown](int index) {
                const auto at = static_cast<std::size_t>(index);
                return previous && at < previous->size() && previous->at(at) == shown->at(at);
            });
    }

    /// What the grid shows now (empty before the first show()).
    const std::vector<Item> &items() const
    {
        static const std::vector<Item> none;
        return m_items ? *m_items : none;
    }

private:
    Builder m_builder;
    QPointer<QWidget> m_grid;
    std::shared_ptr<const std::vector<Item>> m_items;
};

} // namespace orbilume::presentation
