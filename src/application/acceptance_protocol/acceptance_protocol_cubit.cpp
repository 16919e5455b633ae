/*
 * Creates a document in two awaited steps, collecting the data and then writing it, and publishes
 * each stage as a state. Progress arrives through a subscription opened by the first start and
 * kept for later ones until `cancel()` or `close()` drops it. The path of the written file is kept
 * apart from the state, so `share()` still works after a reset.
 */
#include "acceptance_protocol_cubit.h"

#include "application/platform_interfaces/share.h"

namespace orbilume::application {

AcceptanceProtocolCubit::AcceptanceProtocolCubit(
    std::shared_ptr<domain::AcceptanceProtocolDataFetcher> fetcher,
    std::shared_ptr<domain::AcceptanceProtocolCreator> creator, std::shared_ptr<Share> share)
    : core::StateHolder<AcceptanceProtocolState>(AcceptanceProtocolInitialState{})
    , m_fetcher(std::move(fetcher))
    , m_creator(std::move(creator))
    , m_share(std::move(share))
{}

AcceptanceProtocolCubit::~AcceptanceProtocolCubit() = default;

void AcceptanceProtocolCubit::onProgress(int progress)
{
    // Progress counts only while a creation runs: a late value never
    // takes back a finished or failed state.
    const auto *update = std::get_if<AcceptanceProtocolUpdateState>(&state());
    // After {100, true} a late 80 is dropped; in the initial and failure states `get_if` gives
    // null, which drops it too.
    if (update && !update->finished) {
        emit(AcceptanceProtocolUpdateState{progress, false});
    }
}

QCoro::Task<> AcceptanceProtocolCubit::startCreatePdf(QString accepter, QString comment,
                                                      QString engineer, QString name)
{
    // Taken before the first suspension: the cubit may be gone at each resume, so members are
    // touched only after checking the token.
    auto alive = lifetime().token();
    emit(AcceptanceProtocolUpdateState{0, false});
    // One subscription serves repeated starts; `cancel()` clears the flag so that the next start
    // subscribes anew.
    if (!m_listening) {
        m_listening = true;
        m_progress = m_fetcher->progress().listen([this, alive](const int &progress) {
            if (alive) {
                onProgress(progress);
            }
        });
    }
    try {
        auto fetching = m_fetcher->fetchData();
        co_await fetching;
        if (!alive) {
            co_return;
        }
        const std::optional<domain::AcceptanceProtocolData> data = m_fetcher->data();
        // Without data nothing is written and no state is emitted here; `m_path` keeps the file of
        // an earlier run.
        if (!data) {
            co_return;
        }
        auto writing = m_creator->createDocument(
            *data,
            domain::AcceptanceProtocolMetaData{
                .name = name, .engineer = engineer, .accepter = accepter, .comment = comment});
        const QString path = co_await writing;
        if (!alive) {
            co_return;
        }
        m_path = path;
        emit(AcceptanceProtocolUpdateState{100, true});
    } catch (...) {
        if (!alive) {
            co_return;
        }
        // A failure at 40 percent gives a failure state with 40. If the state was reset meanwhile
        // there is no update to read, hence 0.
        const auto *update = std::get_if<AcceptanceProtocolUpdateState>(&state());
        emit(AcceptanceProtocolFailureState{update ? update->progress : 0});
        throw;
    }
}

QCoro::Task<> AcceptanceProtocolCubit::cancel()
{
    auto alive = lifetime().token();
    auto cancelling = m_fetcher->cancel();
    co_await cancelling;
    if (!alive) {
        co_return;
    }
    // Dropped only once the fetcher's cancel has ended, and before the 0 is published.
    m_progress.cancel();
    m_listening = false;
    emit(AcceptanceProtocolUpdateState{0, false});
}

void AcceptanceProtocolCubit::resetState()
{
    emit(AcceptanceProtocolInitialState{});
}

QCoro::Task<> AcceptanceProtocolCubit::share(QRect origin)
{
    if (!m_path) {
        co_return;
    }
    auto sharing = m_share->shareFiles({*m_path}, origin);
    co_await sharing;
}

QCoro::Task<> AcceptanceProtocolCubit::close()
{
    // Unsubscribes first, so that no progress value arrives while the base class closes.
    m_progress.cancel();
    auto closing = core::StateHolder<AcceptanceProtocolState>::close();
    co_await closing;
}

} // namespace orbilume::application
