#pragma once

#include "selection_state.h"

#include "core/state_holder.h"

#include <QString>

namespace orbilume::application {

/// Which entities the user has picked on one screen. Adding follows the
/// elements' own equality; removing, tests and toggling compare ids, so a
/// changed copy of a selected entity is taken out together with the old one.
/// Every change publishes the new selection with the elements it removed.
template<typename T>
class SelectionCubit : public core::StateHolder<SelectionState<T>>
{
public:
    using Set = core::OrderedSet<T>;

    SelectionCubit()
        : core::StateHolder<SelectionState<T>>(SelectionInitial<T>{})
    {}

    virtual void select(const Set &elements)
    {
        Set next = m_selection;
        next.insertAll(elements);
        changeSelection(std::move(next));
    }

    virtual void deselect(const Set &elements)
    {
        changeSelection(withoutIdsOf(m_selection, elements));
    }

    virtual void toggleSelection(const T &element)
    {
        if (isSelected(element.id())) {
            deselect(Set{element});
        } else {
            select(Set{element});
        }
    }

    virtual void clearSelection() { changeSelection({}); }

    void setSelection(const Set &elements) { changeSelection(elements); }

    bool isSelected(const QString &id) const
    {
        for (const T &element : m_selection) {
            if (element.id() == id) {
                return true;
            }
        }
        return false;
    }

    bool allSelected(const Set &elements) const
    {
        for (const T &element : elements) {
            if (!m_selection.contains(element)) {
                return false;
            }
        }
        return true;
    }

    bool hasSelection() const { return !m_selection.isEmpty(); }
    const Set &selection() const { return m_selection; }

protected:
    /// Stores the selection (also once closed) and publishes it with the
    /// old elements whose id it no longer holds.
    void changeSelection(Set next)
    {
        const Set old = std::move(m_selection);
        m_selection = std::move(next);
        if (this->isClosed()) {
            return;
        }
        this->emit(SelectionChanged<T>{m_selection, withoutIdsOf(old, m_selection)});
    }

private:
    static Set withoutIdsOf(const Set &from, const Set &removed)
    {
        core::OrderedSet<QString> ids;
        for (const T &element : removed) {
            ids.insert(element.id());
        }
        Set result;
        for (const T &element : from) {
            if (!ids.contains(element.id())) {
                result.insert(element);
            }
        }
        return result;
    }

    Set m_selection;
};

} // namespace orbilume::application
