#pragma once

#include "core/stream.h"

#include <QPointer>

#include <type_traits>

namespace orbilume::presentation {

/// Calls `method` of `widget` on every value of `stream` while the widget
/// exists: how a screen re-renders from a state holder.
template<typename W, typename T, typename C>
requires std::is_base_of_v<C, W> core::Subscription follow(W *widget, const core::Stream<T> &stream,
                                                           void (C::*method)())
{
    QPointer<W> self(widget);
    return stream.listen([self, method](const T &) {
        if (self) {
            (self.data()->*method)();
        }
    });
}

/// The same with the delivered state: for a page that renders from the
/// state as it was sent, or reacts to each change in turn.
template<typename W, typename T, typename C, typename A>
requires std::is_base_of_v<C, W> && std::is_convertible_v<const T &, A> core::Subscription
follow(W *widget, const core::Stream<T> &stream, void (C::*method)(A))
{
    QPointer<W> self(widget);
    return stream.listen([self, method](const T &state) {
        if (self) {
            (self.data()->*method)(state);
        }
    });
}

} // namespace orbilume::presentation
