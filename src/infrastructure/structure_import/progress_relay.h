#pragma once

#include "domain/structure_import/import_task.h"

#include <functional>
#include <memory>

class QObject;

namespace orbilume::infrastructure {

/// Hands a background reader's progress to the thread that created the
/// relay. The worker reports at most once per percent; reports that arrive
/// faster than that thread takes them are merged into the latest. `flush`
/// delivers what is still pending when the run ends, so the last report is
/// never lost; after the relay is gone nothing is delivered.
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
    /// Delivers a pending report now; on the relay's thread, after the worker ended.
    void flush();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace orbilume::infrastructure
