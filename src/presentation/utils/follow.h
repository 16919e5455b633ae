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

} // namespace orbilume::presentation
