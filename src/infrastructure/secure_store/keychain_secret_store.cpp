#include "keychain_secret_store.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace orbilume::infrastructure {

namespace {

/// A job is released through the event loop: its `finished` signal may
/// still be on the stack when the awaiting coroutine ends.
struct LaterDeleter
{
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template<typename JobType>
using JobPtr = std::unique_ptr<JobType, LaterDeleter>;

template<typename JobType>
JobPtr<JobType> makeJob(const QString &service, const QString &key)
{
    JobPtr<JobType> job(new JobType(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

/// Starts the job and waits for it to finish. The job belongs to the
/// awaiting caller's frame, so it outlives this coroutine.
QCoro::Task<> run(QKeychain::Job *job)
{
    // The signal task starts at once and is connected before the job may
    // finish, even when it finishes inside `start`.
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await finished;
}

SecretStoreError failure(const char *operation, const QKeychain::Job &job)
{
    // The error text of QtKeychain describes the store, never the value.
    return SecretStoreError(std::string("Secure store ") + operation
                            + " failed: " + job.errorString().toStdString());
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service))
{}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    auto alive = m_lifetime.token();
    const auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    auto running = run(job.get());
    co_await running;
    alive.ensure();
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        throw failure("read", *job);
    }
    co_return job->textData();
}

QCoro::Task<> KeychainSecretStore::write(QString key, QString value)
{
    auto alive = m_lifetime.token();
    const auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    auto running = run(job.get());
    co_await running;
    alive.ensure();
    if (job->error() != QKeychain::NoError) {
        throw failure("write", *job);
    }
}

QCoro::Task<> KeychainSecretStore::remove(QString key)
{
    auto alive = m_lifetime.token();
    const auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    auto running = run(job.get());
    co_await running;
    alive.ensure();
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        throw failure("delete", *job);
    }
}

} // namespace orbilume::infrastructure
