#include "rest_caller.h"

#include "api_utils.h"
#include "download_file_writer.h"
#include "reply_watch.h"
#include "secret_mask.h"
#include "signed_file_body.h"

#include "core/detach.h"
#include "core/event_loop.h"
#include "core/qv_logger.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/connection_constants.h"
#include "domain/orbilume_system/orbilume.h"
#include "infrastructure/files/regular_file.h"
#include "infrastructure/rest_api/rest_api/resource_paths.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using core::LogLevel;
using core::QvLogger;

namespace {

const QString kCommunicationSection = u"rest_communication"_s;
const QString kCallerSection = u"restCaller"_s;
const QString kAdministrator = u"administrator"_s;
constexpr auto kJsonContentType = "application/json; charset=utf-8";

QString bodyPart(const QString &body)
{
    return body.isEmpty() ? QString() : u" body: "_s + maskSecrets(body) + u' ';
}

/// One line in the developer log for every refused request: the method,
/// the path and the status, never the query (it carries the signature) or
/// the body (it may carry keys), so that a failure the user sees can be
/// traced to the request behind it.
void logRefused(RequestType type, const QUrl &url, int statusCode)
{
    QvLogger::instance().logData(
        u"Refused request: %1 %2 status %3"_s.arg(QString::fromLatin1(httpMethod(type)), url.path())
            .arg(statusCode),
        LogLevel::warning);
}

constexpr auto kNoUtf8 = "the answer's body is no valid UTF-8";

std::optional<QString> decodeUtf8Checked(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

QString decodeUtf8(const QByteArray &bytes)
{
    std::optional<QString> text = decodeUtf8Checked(bytes);
    if (!text) {
        throw std::runtime_error(kNoUtf8);
    }
    return std::move(*text);
}

} // namespace

QString toString(RequestType type)
{
    switch (type) {
    case RequestType::get: return u"RequestType.get"_s;
    case RequestType::put: return u"RequestType.put"_s;
    case RequestType::post: return u"RequestType.post"_s;
    case RequestType::delete_: return u"RequestType.delete"_s;
    }
    return {};
}

QByteArray httpMethod(RequestType type)
{
    switch (type) {
    case RequestType::get: return "GET";
    case RequestType::put: return "PUT";
    case RequestType::post: return "POST";
    case RequestType::delete_: return "DELETE";
    }
    return {};
}

RestCaller::RestCaller(std::shared_ptr<HttpClientProvider> provider,
                       std::shared_ptr<CommunicationMonitor> monitor,
                       std::shared_ptr<ApiUtils> apiUtils, core::Clock &clock,
                       core::ServiceRegistry *registry, RestCallerLimits limits)
    : m_provider(std::move(provider))
    , m_monitor(std::move(monitor))
    , m_apiUtils(std::move(apiUtils))
    , m_clock(clock)
    , m_registry(registry)
    , m_registryAlive(registry ? registry->lifetimeToken() : core::LifetimeToken())
    , m_limits(limits)
    , m_address(domain::ConnectionConstants::kDefaultIP(),
                domain::ConnectionConstants::defaultPort())
    , m_username(domain::ConnectionConstants::defaultUsername())
    , m_signingKey(std::make_unique<QMessageAuthenticationCode>(
          QCryptographicHash::Sha1,
          domain::ConnectionConstants::kDefaultPassword().text().toUtf8()))
    , m_signingSecret(domain::ConnectionConstants::kDefaultPassword().text().toUtf8())
    , m_client(m_provider->createHttpClient(m_address.ip().normalized()))
    , m_lock(std::make_shared<core::AsyncMutex>())
{}

RestCaller::~RestCaller() = default;

RestCaller::WorkToken RestCaller::workToken() const
{
    return WorkToken{.caller = m_lifetime.token(),
                     .registry = m_registry ? std::optional(m_registryAlive) : std::nullopt};
}

QString RestCaller::joinQuery(const QString &path, const QStringList &parameters)
{
    QStringList present;
    for (const QString &parameter : parameters) {
        if (!parameter.isEmpty()) {
            present.append(parameter);
        }
    }
    if (present.isEmpty()) {
        return path;
    }
    return path + (path.contains(u'?') ? u'&' : u'?') + present.join(u'&');
}

QString RestCaller::usernameParameter() const
{
    return u"username="_s + m_username.text();
}

QString RestCaller::sign(const QByteArray &data) const
{
    m_signingKey->reset();
    m_signingKey->addData(data);
    return QString::fromLatin1(m_signingKey->result().toHex());
}

QUrl RestCaller::createUri(const QString &path, const QString &body) const
{
    const QString signedText = joinQuery(path, {usernameParameter(), m_macFilter}) + body;
    const QString signature = sign(signedText.toUtf8());
    return QUrl(m_address.toUrlString()
                + joinQuery(path, {usernameParameter(), m_macFilter, u"hmac="_s + signature}));
}

QCoro::Task<QvResponse> RestCaller::request(RequestType type, QString path, RequestOptions options)
{
    auto alive = workToken();
    ensureConnectionParameters();
    const quint64 signer = m_signer;
    std::optional<Answer> answer;
    {
        const std::shared_ptr<core::AsyncMutex> lock = m_lock;
        auto locking = lock->lock();
        auto guard = co_await locking;
        alive.ensure();
        // Never sent to another gateway or in another user's name.
        if (m_signer != signer) {
            throw std::runtime_error("The session of the request has ended: it was not sent");
        }
        const QUrl url = createUri(path, options.body);
        auto requesting = threadsafeRequest(
            type, url, options.body, options.codesIgnoredByMonitoring,
            options.requestTimeout.value_or(kDefaultRequestTimeout), options.secondRequestTimeout);
        answer = co_await requesting;
        alive.ensure();
    }
    if (type != RequestType::get) {
        startSaveTimer();
    }
    if (!answer) {
        co_return QvResponse{QString(), 408};
    }
    if (options.keepBytes) {
        co_return QvResponse{QString(), answer->statusCode, answer->body};
    }
    if (answer->body.size() <= m_limits.inlineDecodeBytes) {
        co_return QvResponse{decodeUtf8(answer->body), answer->statusCode};
    }
    // A large answer is decoded on a worker thread while the event loop runs.
    auto decoding = QtConcurrent::run(decodeUtf8Checked, answer->body);
    const std::optional<QString> text = co_await decoding;
    alive.ensure();
    if (!text) {
        throw std::runtime_error(kNoUtf8);
    }
    co_return QvResponse{*text, answer->statusCode};
}

QCoro::Task<std::optional<RestCaller::Answer>>
RestCaller::threadsafeRequest(RequestType type, QUrl url, QString body,
                              core::OrderedSet<int> codesIgnoredByMonitoring,
                              core::Milliseconds firstTimeout, core::Milliseconds laterTimeout)
{
    auto alive = workToken();
    const QByteArray bodyBytes = body.toUtf8();
    const QString urlText = maskSignature(url.toString(QUrl::FullyEncoded));
    // A POST creates something: the HTTP stack must not send it twice, and a
    // POST that went out is not tried again.
    const bool resendable = type != RequestType::post;
    // One budget for all tries: a gateway that takes every try and never
    // answers holds the queue for one budget, not for one per try.
    const core::Milliseconds budgetEnd = m_clock.monotonic() + m_limits.requestBudget;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const core::Milliseconds budgetLeft = budgetEnd - m_clock.monotonic();
        if (budgetLeft <= core::Milliseconds(0)) {
            break;
        }
        if (type != RequestType::get) {
            m_monitor->registerWritingRequest();
        }
        TryBounds bounds{.open = attempt == 1 ? firstTimeout : laterTimeout,
                         .budget = budgetLeft,
                         .stall = m_limits.stallTimeout,
                         .stallBeforeStatus = false,
                         .maxBytes = m_limits.maxAnswerBytes,
                         .progressName = {}};
        // Each try goes out on the client that is current when it starts.
        auto trying = sendOnce(m_client, httpMethod(type), url, bodyBytes, kJsonContentType, bounds,
                               resendable, nullptr);
        const TryOutcome outcome = co_await trying;
        alive.ensure();
        if (type != RequestType::get) {
            m_monitor->registerAnswer();
        }
        if (outcome.answer) {
            const Answer &answer = *outcome.answer;
            const QString prefix =
                attempt == 1 ? u"Orbilume App 2.0 request - Type: "_s
                             : u"Orbilume App 2.0 request try %1: - Type: "_s.arg(attempt);
            QvLogger::instance().logData(prefix + toString(type) + u' ' + urlText + bodyPart(body)
                                             + u"\n Answer code: "_s
                                             + QString::number(answer.statusCode),
                                         std::nullopt, kCommunicationSection);
            if (!ApiUtils::isSuccessful(answer.statusCode)) {
                logRefused(type, url, answer.statusCode);
            }
            m_monitor->checkOrbilumeConfigInterrupted(type, answer.statusCode, answer.changeCounter,
                                                      answer.lastChangedBy,
                                                      codesIgnoredByMonitoring);
            co_return answer;
        }
        if (outcome.error == QNetworkReply::SslHandshakeFailedError) {
            QvLogger::instance().logData(
                u"Error: "_s + outcome.errorText
                    + u". Http client got no valid override for bad certificate callback."_s,
                LogLevel::exception, kCallerSection);
        } else {
            QvLogger::instance().logData(u"Rest caller catch exception on try %1: %2\nWhile "
                                         u"requesting %3: %4"_s.arg(attempt)
                                                 .arg(outcome.errorText, toString(type), urlText)
                                             + bodyPart(body),
                                         LogLevel::warning, kCallerSection);
        }
        if (!resendable && outcome.sent) {
            break;
        }
    }
    m_monitor->checkOrbilumeConfigInterrupted(type, 408, std::nullopt, std::nullopt);
    QvLogger::instance().logData(u"Rest call was not successful requesting:\n"_s + urlText
                                     + bodyPart(body),
                                 std::nullopt, kCommunicationSection);
    co_return std::nullopt;
}

QCoro::Task<RestCaller::TryOutcome> RestCaller::sendOnce(std::shared_ptr<HttpClient> client,
                                                         QByteArray method, QUrl url,
                                                         QByteArray body, QByteArray contentType,
                                                         TryBounds bounds, bool resendable,
                                                         std::shared_ptr<DownloadFileWriter> writer,
                                                         std::unique_ptr<QIODevice> bodyDevice)
{
    const bool hasBody = !body.isEmpty() || (bodyDevice && bodyDevice->size() > 0);
    std::unique_ptr<QNetworkReply> reply(
        bodyDevice ? client->send(method, url, std::move(bodyDevice), contentType)
                   : client->send(method, url, body, contentType, resendable));
    QNetworkReply *raw = reply.get();
    TryOutcome outcome;
    {
        // Qt reports a request without body as sent only when it has no
        // body device; a write always has one.
        const bool reportsSent = method == "GET" || hasBody;
        ReplyWatch watch(
            raw, std::move(bounds), m_clock, [working = workToken()] { return bool(working); },
            std::move(writer), reportsSent);
        if (!raw->isFinished()) {
            co_await raw;
        }
        outcome = watch.finish();
    }
    // Leave the reply's own signal emission before the reply is deleted.
    co_await core::skipFrame();
    reply.reset();
    co_return outcome;
}

QCoro::Task<std::optional<DownloadAnswer>> RestCaller::downloadFile(QString path,
                                                                    QString targetFile)
{
    const QString what = u"download File"_s;
    const auto writer = std::make_shared<DownloadFileWriter>(targetFile);
    if (!writer->openError().isEmpty()) {
        QvLogger::instance().logData(u"Failed to "_s + what + u' ' + writer->openError(),
                                     LogLevel::warning);
        co_return std::nullopt;
    }
    auto transferring = transfer("GET", std::move(path), nullptr, what, writer);
    const std::optional<Answer> answer = co_await transferring;
    if (!answer) {
        // The writer goes with this frame and takes its part file along.
        co_return std::nullopt;
    }
    auto committing = writer->commit();
    const QString error = co_await committing;
    if (!error.isEmpty()) {
        QvLogger::instance().logData(u"Failed to "_s + what + u' ' + error, LogLevel::warning);
        co_return std::nullopt;
    }
    co_return DownloadAnswer{answer->headers};
}

QCoro::Task<std::optional<HttpAnswer>> RestCaller::uploadBackup(QString path, QString archiveFile)
{
    auto alive = workToken();
    ensureConnectionParameters();
    // The signature goes into the address, before the body: the file is read
    // once to sign it, on a worker thread, and once more as it goes out.
    const QByteArray key = m_signingSecret;
    const quint64 signer = m_signer;
    const QByteArray signedPath = transferSignedPath(path).toUtf8();
    auto signing = QtConcurrent::run(&SignedFileBody::sign, archiveFile, key, signedPath,
                                     m_limits.maxUploadBytes);
    SignedFileBody::Signature signature = co_await signing;
    alive.ensure();
    if (!signature.error.isEmpty()) {
        throw std::runtime_error(signature.error.toStdString());
    }
    if (signer != m_signer || key != m_signingSecret) {
        QvLogger::instance().logData(
            u"Failed to upload backup: the connection changed while the file was signed"_s,
            LogLevel::warning);
        co_return std::nullopt;
    }
    auto body = std::make_unique<SignedFileBody>(RegularFile::open(archiveFile), key, signedPath,
                                                 std::move(signature));
    auto transferring =
        transfer("POST", std::move(path), std::move(body), u"upload backup"_s, nullptr);
    const std::optional<Answer> answer = co_await transferring;
    if (!answer) {
        co_return std::nullopt;
    }
    co_return HttpAnswer{answer->statusCode, answer->body};
}

QString RestCaller::transferSignedPath(const QString &path) const
{
    return joinQuery(path, {usernameParameter()});
}

QCoro::Task<std::optional<RestCaller::Answer>>
RestCaller::transfer(QByteArray method, QString path, std::unique_ptr<SignedFileBody> body,
                     QString what, std::shared_ptr<DownloadFileWriter> writer)
{
    auto alive = workToken();
    ensureConnectionParameters();
    const QString signature = body ? body->signature() : sign(transferSignedPath(path).toUtf8());
    const QUrl url(m_address.toUrlString()
                   + joinQuery(path, {usernameParameter(), u"hmac="_s + signature}));
    const auto client = m_provider->createDownloadClient(m_address.ip().normalized());
    const TryBounds bounds{.open = std::nullopt,
                           .budget = std::nullopt,
                           .stall = m_limits.transferStallTimeout,
                           .stallBeforeStatus = true,
                           .maxBytes = m_limits.maxDownloadBytes,
                           .progressName = what};
    const QByteArray contentType = body ? "application/octet-stream" : kJsonContentType;
    auto transferring = sendOnce(client, std::move(method), url, {}, contentType, bounds, false,
                                 std::move(writer), std::move(body));
    const TryOutcome outcome = co_await transferring;
    alive.ensure();
    if (!outcome.answer || outcome.answer->statusCode != 200) {
        // Logged without a section, so that it always reaches the log.
        const QString reason =
            outcome.answer ? u"status %1"_s.arg(outcome.answer->statusCode) : outcome.errorText;
        QvLogger::instance().logData(u"Failed to "_s + what + u' ' + reason, LogLevel::warning);
        co_return std::nullopt;
    }
    auto answer = outcome.answer;
    co_return answer;
}

void RestCaller::updateConnectionParameters(const domain::OrbilumeAddress &address,
                                            const domain::Password &password,
                                            const domain::Username &username)
{
    setMacAddressFilter(QString());
    if (!m_hasConnectionParameters || address != m_address || username != m_username) {
        ++m_signer;
    }
    m_address = address;
    m_hasConnectionParameters = true;
    m_username = username;
    m_signingSecret = password.text().toUtf8();
    m_signingKey =
        std::make_unique<QMessageAuthenticationCode>(QCryptographicHash::Sha1, m_signingSecret);
    // A pending save goes out now, signed with the new password.
    resetClient();
}

void RestCaller::ensureConnectionParameters() const
{
    // Before a login names the gateway nothing is sent: the default address
    // is the factory address of some gateway in the network, never ours to
    // call unasked.
    if (!m_hasConnectionParameters) {
        throw std::runtime_error("No gateway is connected: the request was not sent");
    }
}

std::optional<domain::OrbilumeAddress> RestCaller::connectionAddress() const
{
    return m_hasConnectionParameters ? std::optional(m_address) : std::nullopt;
}

void RestCaller::setMacAddressFilter(const QString &macAddress)
{
    m_macFilter = macAddress.isEmpty() ? QString() : u"macAdr="_s + macAddress.toUpper();
}

void RestCaller::resetClient()
{
    flushPendingSave();
    replaceClient();
}

void RestCaller::replaceClient()
{
    // Requests already on their way finish on the old client, which lives
    // as long as they hold it.
    m_client = m_provider->createHttpClient(m_address.ip().normalized());
}

void RestCaller::cancelSaveTimer()
{
    // The writes behind a pending save are on the gateway but not yet saved:
    // save them now rather than lose them.
    flushPendingSave();
}

void RestCaller::flushPendingSave()
{
    if (!m_saveTimer.isActive()) {
        return;
    }
    m_saveTimer = core::Timer();
    core::detach(save(), u"persistent save"_s);
}

bool RestCaller::checkShouldNotSave() const
{
    if (m_registry == nullptr || !m_registryAlive) {
        return true;
    }
    const auto orbilume = m_registry->getOrNull<domain::Orbilume>();
    return !orbilume || orbilume->features().contains(domain::OrbilumeFeature::premium)
           || orbilume->username().text() != kAdministrator;
}

void RestCaller::startSaveTimer()
{
    try {
        if (checkShouldNotSave() || m_saveTimer.isActive()) {
            return;
        }
        // Later writes leave a running timer alone: the save follows the
        // first unsaved write by 30 s.
        m_saveTimer =
            m_clock.startTimer(kSaveDelay, [this] { core::detach(save(), u"persistent save"_s); });
    } catch (const std::exception &error) {
        QvLogger::instance().logData(u"Could not schedule the save: "_s
                                         + QString::fromUtf8(error.what()),
                                     LogLevel::warning, kCallerSection);
        m_saveTimer = core::Timer();
    }
}

QCoro::Task<> RestCaller::save()
{
    // Nobody awaits the save: when the caller is released meanwhile, it ends
    // quietly.
    auto alive = workToken();
    m_monitor->triggerSave();
    // Signed now, by the user whose writes it saves: a logout lets the save
    // wait for its turn while the next login's credentials are set.
    const QUrl url = createUri(paths::sessionSaveUri(), {});
    const std::shared_ptr<core::AsyncMutex> lock = m_lock;
    auto locking = lock->lock();
    auto guard = co_await locking;
    if (!alive) {
        co_return;
    }
    // Every write so far has been answered: this save covers them all, also
    // those that started a timer while the save waited for its turn.
    m_saveTimer = core::Timer();
    core::OrderedSet<int> ignored;
    ignored.insert(429);
    auto saving = threadsafeRequest(RequestType::post, url, QString(), std::move(ignored),
                                    kSaveRequestTimeout, kSaveSecondRequestTimeout);
    co_await saving;
    if (!alive) {
        co_return;
    }
    // Still holding the lock, so no request runs on the old client after it.
    replaceClient();
}

} // namespace orbilume::infrastructure
