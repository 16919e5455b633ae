#pragma once

#include "core/detach.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::presentation {

/// Closes a state holder that a section of the configuration panel made for
/// itself, once the section goes.
template<typename Holder>
void closeHolderLater(std::shared_ptr<Holder> holder)
{
    if (!holder) {
        return;
    }
    core::detach(
        [](std::shared_ptr<Holder> owned) -> QCoro::Task<> {
            auto closing = owned->close();
            co_await closing;
        }(std::move(holder)),
        QStringLiteral("Close section holder"));
}

} // namespace orbilume::presentation
