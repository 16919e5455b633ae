#pragma once

#include "event_loop.h"
#include "stream.h"

#include <functional>
#include <memory>

namespace orbilume::core {

/// `stream` with the value `current` gives at the moment of listening
/// delivered first to each new listener, on the same queue as the values
/// after it (so after the listening code has run to its end, and before
/// anything added later). Cancelling the subscription also drops the
/// current value when it has not arrived yet.
template<typename T>
Stream<T> withCurrentValue(std::function<T()> current, Stream<T> stream)
{
    return Stream<T>([current = std::move(current),
                      stream = std::move(stream)](typename Stream<T>::Handler onData,
                                                  typename Stream<T>::DoneHandler onDone) {
        auto active = std::make_shared<bool>(true);
        postToEventLoop([active, onData, value = current()] {
            if (*active) {
                onData(value);
            }
        });
        auto later =
            std::make_shared<Subscription>(stream.listen(std::move(onData), std::move(onDone)));
        return Subscription([active, later] {
            *active = false;
            later->cancel();
        });
    });
}

} // namespace orbilume::core
