#pragma once

#include "presentation/utils/widget_utils.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace orbilume::presentation {

/// Provides one state holder of type T to a widget subtree and retargets it
/// instead of making a new one: the holder is made by `create` when it is
/// first read, and every `build` (the owning widget showing new parameters)
/// calls `reset` with it once the current frame is done. A provider whose
/// context widget is gone by then calls nothing.
template<typename T>
class ResettingBlocProvider
{
public:
    ResettingBlocProvider(QObject *context, std::function<std::shared_ptr<T>()> create,
                          std::function<void(T &)> reset)
        : m_context(context)
        , m_create(std::move(create))
        , m_reset(std::move(reset))
    {}

    /// The provided state holder, made on first read.
    std::shared_ptr<T> holder()
    {
        if (!m_holder) {
            m_holder = m_create();
        }
        return m_holder;
    }

    /// Records one build of the subtree: `reset` follows after the frame.
    void build()
    {
        if (m_context == nullptr) {
            return;
        }
        // The callback holds the state holder itself, so a provider released
        // before the frame ends leaves nothing dangling.
        onBuildDone(m_context, [holder = holder(), reset = m_reset] { reset(*holder); });
    }

private:
    QPointer<QObject> m_context;
    std::function<std::shared_ptr<T>()> m_create;
    std::function<void(T &)> m_reset;
    std::shared_ptr<T> m_holder;
};

} // namespace orbilume::presentation
