#pragma once

#include "domain/structure_import/import_task.h"

#include <functional>
#include <memory>

class QObject;

namespace orbilume::infrastructure {

/// Hands a background reader's progress to the thread that created the
/// relay, at most once per percent. Deliveries that arrive after the relay
/// is gone are dropped, so the callback never runs after its import ended.
class ProgressRelay
{
public:
    explicit ProgressRelay(domain::ImportTask::ProgressCallback callback);
    ~ProgressRelay();
    ProgressRelay(const ProgressRelay &) = delete;
    ProgressRelay &operator=(const ProgressRelay &) = delete;

    /// The reporter for the worker thread; empty without a callback.
    using Reporter = std::function<void(domain::ImportProgress)>;
    Reporter reporter() const;

private:
    struct State
    {
        domain::ImportTask::ProgressCallback callback;
        QObject *receiver = nullptr;
    };
    std::shared_ptr<State> m_state;
};

} // namespace orbilume::infrastructure
