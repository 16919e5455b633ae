#pragma once

#include "acceptance_protocol_state.h"

#include "core/state_holder.h"
#include "domain/documents/acceptance_protocol_creator.h"
#include "domain/documents/acceptance_protocol_data_fetcher.h"

#include <QRect>

#include <memory>

namespace orbilume::application {

class Share;

/// Creates one acceptance protocol after the other on the protocol page:
/// collects the data with its progress, has the report written, remembers
/// the file and shares it. A failure of either step becomes the failure
/// state (and still ends the start with its error).
class AcceptanceProtocolCubit final : public core::StateHolder<AcceptanceProtocolState>
{
public:
    AcceptanceProtocolCubit(std::shared_ptr<domain::AcceptanceProtocolDataFetcher> fetcher,
                            std::shared_ptr<domain::AcceptanceProtocolCreator> creator,
                            std::shared_ptr<Share> share);
    ~AcceptanceProtocolCubit() override;

    /// Progress 0, the collection (its progress follows), the document,
    /// then progress 100, finished. A cancelled or skipped collection ends
    /// quietly without a file.
    QCoro::Task<> startCreatePdf(QString accepter, QString comment, QString engineer, QString name);
    /// Stops the collection at its next step and goes back to progress 0;
    /// a document already being written is still finished.
    QCoro::Task<> cancel();
    void resetState();
    /// Shares the last written file; nothing before one was written.
    QCoro::Task<> share(QRect origin);

    const std::optional<QString> &path() const { return m_path; }

    QCoro::Task<> close() override;

private:
    void onProgress(int progress);

    std::shared_ptr<domain::AcceptanceProtocolDataFetcher> m_fetcher;
    std::shared_ptr<domain::AcceptanceProtocolCreator> m_creator;
    std::shared_ptr<Share> m_share;
    core::Subscription m_progress;
    bool m_listening = false;
    std::optional<QString> m_path;
};

} // namespace orbilume::application
