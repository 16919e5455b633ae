#pragma once

#include "core/stream.h"

#include <QPointer>

namespace orbilume::presentation {

/// Calls `method` of `widget` on every value of `stream` while the widget
/// exists: how a screen re-renders from a state holder.
template<typename W, typename T>
core::Subscription follow(W *widget, const core::Stream<T> &stream, void (W::*method)())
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
template<typename W, typename T>
core::Subscription follow(W *widget, const core::Stream<T> &stream, void (W::*method)(const T &))
{
    QPointer<W> self(widget);
    return stream.listen([self, method](const T &state) {
        if (self) {
            (self.data()->*method)(state);
        }
    });
}

} // namespace orbilume::presentation
