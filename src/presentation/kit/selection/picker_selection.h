#pragma once

#include "application/selection/selection_cubit.h"
#include "core/subscription.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace orbilume::presentation {

namespace detail {
template<typename E>
E elementOf(const application::SelectionCubit<E> &);
} // namespace detail

/// A picker's hold on its caller's selection holder, whatever that holder
/// keeps: `T`s only (the group selection of the scene screens), or elements
/// that each hold a `T` or something else (an input's outputs are groups or
/// scenes). The picker sees and changes only its `T`s; ids decide
/// membership, as in the holder itself.
template<typename T>
class PickerSelection
{
public:
    template<typename Holder>
    // NOLINTNEXTLINE(google-explicit-constructor): a picker takes the holder itself
    PickerSelection(std::shared_ptr<Holder> holder)
        : m_access(std::make_shared<const HolderAccess<Holder>>(std::move(holder)))
    {}

    bool isSelected(const QString &id) const { return m_access->isSelected(id); }
    void toggle(const T &element) const { m_access->toggle(element); }
    void select(const std::vector<T> &elements) const { m_access->select(elements); }
    void clear() const { m_access->clear(); }
    /// The selection becomes this one element.
    void replace(const T &element) const { m_access->replace(element); }
    /// The selected `T`s, in selection order.
    std::vector<T> picked() const { return m_access->picked(); }
    /// Calls `onChange` after every change of the selection.
    core::Subscription listen(std::function<void()> onChange) const
    {
        return m_access->listen(std::move(onChange));
    }

private:
    struct Access
    {
        virtual ~Access() = default;
        virtual bool isSelected(const QString &id) const = 0;
        virtual void toggle(const T &element) const = 0;
        virtual void select(const std::vector<T> &elements) const = 0;
        virtual void clear() const = 0;
        virtual void replace(const T &element) const = 0;
        virtual std::vector<T> picked() const = 0;
        virtual core::Subscription listen(std::function<void()> onChange) const = 0;
    };

    template<typename Holder>
    struct HolderAccess final : Access
    {
        using Element = decltype(detail::elementOf(std::declval<const Holder &>()));

        explicit HolderAccess(std::shared_ptr<Holder> holder)
            : holder(std::move(holder))
        {}

        bool isSelected(const QString &id) const override { return holder->isSelected(id); }
        void toggle(const T &element) const override { holder->toggleSelection(Element(element)); }
        void select(const std::vector<T> &elements) const override
        {
            core::OrderedSet<Element> set;
            for (const T &element : elements) {
                set.insert(Element(element));
            }
            holder->select(set);
        }
        void clear() const override { holder->clearSelection(); }
        void replace(const T &element) const override
        {
            holder->setSelection(core::OrderedSet<Element>{Element(element)});
        }
        std::vector<T> picked() const override
        {
            std::vector<T> result;
            for (const Element &element : holder->selection()) {
                if constexpr (std::is_same_v<Element, T>) {
                    result.push_back(element);
                } else if (const T *held = element.template as<T>()) {
                    result.push_back(*held);
                }
            }
            return result;
        }
        core::Subscription listen(std::function<void()> onChange) const override
        {
            return holder->stream().listen(
                [onChange = std::move(onChange)](const auto &) { onChange(); });
        }

        std::shared_ptr<Holder> holder;
    };

    std::shared_ptr<const Access> m_access;
};

/// Calls `method` of `widget` after every change of the picker's selection
/// while the widget exists, as `follow` does for a holder's stream.
template<typename W, typename T, typename C>
requires std::is_base_of_v<C, W> core::Subscription
follow(W *widget, const PickerSelection<T> &selection, void (C::*method)())
{
    QPointer<W> self(widget);
    return selection.listen([self, method] {
        if (self) {
            (self.data()->*method)();
        }
    });
}

} // namespace orbilume::presentation
