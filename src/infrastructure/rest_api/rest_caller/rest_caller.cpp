#include "rest_caller.h"

#include "secret_mask.h"

#include "infrastructure/rest_api/rest_api/resource_paths.h"

#include "core/detach.h"
#include "core/event_loop.h"
#include "core/qv_logger.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/connection_constants.h"
#include "domain/orbilume_system/orbilume.h"

#include <QCoro/QCoroNetworkReply>
#include <QMessageAuthenticationCode>
#include <QStringDecoder>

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

QString decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        throw std::runtime_error("the answer's body is no valid UTF-8");
    }
    return text;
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
                       core::ServiceRegistry *registry)
    : m_provider(std::move(provider))
    , m_monitor(std::move(monitor))
    , m_apiUtils(std::move(apiUtils))
    , m_clock(clock)
    , m_registry(registry)
    , m_address(domain::ConnectionConstants::kDefaultIP(),
                domain::ConnectionConstants::defaultPort())
    , m_username(domain::ConnectionConstants::defaultUsername())
    , m_signingKey(std::make_unique<QMessageAuthenticationCode>(
          QCryptographicHash::Sha1,
          domain::ConnectionConstants::kDefaultPassword().text().toUtf8()))
    , m_client(m_provider->createHttpClient(m_address.ip().normalized()))
    , m_lock(std::make_shared<core::AsyncMutex>())
{}

RestCaller::~RestCaller() = default;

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
    auto alive = m_lifetime.token();
    std::optional<Answer> answer;
    {
        // A request waiting here keeps the lock it queued on, even when
        // `resetClient` replaces it meanwhile.
        const std::shared_ptr<core::AsyncMutex> lock = m_lock;
        auto locking = lock->lock();
        auto guard = co_await locking;
        alive.ensure();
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
    co_return QvResponse{decodeUtf8(answer->body), answer->statusCode};
}

QCoro::Task<std::optional<RestCaller::Answer>>
RestCaller::threadsafeRequest(RequestType type, QUrl url, QString body,
                              core::OrderedSet<int> codesIgnoredByMonitoring,
                              core::Milliseconds firstTimeout, core::Milliseconds laterTimeout)
{
    auto alive = m_lifetime.token();
    const QByteArray bodyBytes = body.toUtf8();
    const QString urlText = url.toString(QUrl::FullyEncoded);
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        if (type != RequestType::get) {
            m_monitor->registerWritingRequest();
        }
        // Each try goes out on the client that is current when it starts.
        auto trying = sendOnce(m_client, httpMethod(type), url, bodyBytes, kJsonContentType,
                               attempt == 1 ? firstTimeout : laterTimeout);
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
    }
    m_monitor->checkOrbilumeConfigInterrupted(type, 408, std::nullopt, std::nullopt);
    QvLogger::instance().logData(u"Rest call was not successful requesting:\n"_s + urlText
                                     + bodyPart(body),
                                 std::nullopt, kCommunicationSection);
    co_return std::nullopt;
}

QCoro::Task<RestCaller::TryOutcome>
RestCaller::sendOnce(std::shared_ptr<HttpClient> client, QByteArray method, QUrl url,
                     QByteArray body, QByteArray contentType,
                     std::optional<core::Milliseconds> openTimeout)
{
    std::unique_ptr<QNetworkReply> reply(client->send(method, url, body, contentType));
    QNetworkReply *raw = reply.get();
    // The program's clock outlives every caller; the frame holds it, not this
    // caller, so that a try ends safely after the caller was released.
    core::Clock *clock = &m_clock;
    // Aborting finishes the reply at once; do it from the event loop, not
    // from inside a timer callback.
    auto abortLater = [raw] {
        QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
    };

    // The try time-out bounds the opening (connect, TLS, sending); once the
    // request is out, a longer bound waits for the answer's status.
    core::Timer openTimer;
    core::Timer answerTimer;
    if (openTimeout) {
        openTimer = clock->startTimer(*openTimeout, abortLater);
    }
    bool sent = false;
    bool headersReceived = false;
    const auto sentConnection = QObject::connect(raw, &QNetworkReply::requestSent, raw, [&] {
        if (sent || headersReceived) {
            return;
        }
        sent = true;
        openTimer.cancel();
        answerTimer = clock->startTimer(kAnswerTimeout, abortLater);
    });
    const auto headersConnection = QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [&] {
        headersReceived = true;
        openTimer.cancel();
        answerTimer.cancel();
    });

    if (!raw->isFinished()) {
        co_await raw;
    }
    QObject::disconnect(sentConnection);
    QObject::disconnect(headersConnection);
    openTimer.cancel();
    answerTimer.cancel();

    TryOutcome outcome;
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        Answer answer;
        answer.statusCode = status.toInt();
        answer.body = raw->readAll();
        if (raw->hasRawHeader("changecounter")) {
            bool ok = false;
            const qint64 counter = raw->rawHeader("changecounter").trimmed().toLongLong(&ok);
            if (ok) {
                answer.changeCounter = counter;
            }
        }
        if (raw->hasRawHeader("lastchangeby")) {
            answer.lastChangedBy = QString::fromUtf8(raw->rawHeader("lastchangeby"));
        }
        outcome.answer = std::move(answer);
    } else {
        outcome.error = raw->error();
        outcome.errorText = raw->errorString();
    }
    // Leave the reply's own signal emission before the reply is deleted.
    co_await core::skipFrame();
    reply.reset();
    co_return outcome;
}

QCoro::Task<std::optional<HttpAnswer>> RestCaller::downloadFile(QString path)
{
    return transfer("GET", std::move(path), {}, kJsonContentType, u"download File"_s);
}

QCoro::Task<std::optional<HttpAnswer>> RestCaller::uploadBackup(QString path, QByteArray archive)
{
    return transfer("POST", std::move(path), std::move(archive), "application/octet-stream",
                    u"upload backup"_s);
}

QCoro::Task<std::optional<HttpAnswer>> RestCaller::transfer(QByteArray method, QString path,
                                                            QByteArray body, QByteArray contentType,
                                                            QString what)
{
    auto alive = m_lifetime.token();
    const QString signedPath = joinQuery(path, {usernameParameter()});
    const QUrl url(
        m_address.toUrlString()
        + joinQuery(path, {usernameParameter(), u"hmac="_s + sign(signedPath.toUtf8() + body)}));
    const auto client = m_provider->createDownloadClient(m_address.ip().normalized());
    auto transferring = sendOnce(client, std::move(method), url, std::move(body),
                                 std::move(contentType), std::nullopt);
    const TryOutcome outcome = co_await transferring;
    alive.ensure();
    if (!outcome.answer || outcome.answer->statusCode != 200) {
        QvLogger::instance().logData(u"Failed to "_s + what + u' ' + outcome.errorText,
                                     LogLevel::warning, kCallerSection);
        co_return std::nullopt;
    }
    co_return HttpAnswer{outcome.answer->statusCode, outcome.answer->body};
}

void RestCaller::updateConnectionParameters(const domain::OrbilumeAddress &address,
                                            const domain::Password &password,
                                            const domain::Username &username)
{
    setMacAddressFilter(QString());
    m_address = address;
    resetClient();
    m_username = username;
    m_signingKey = std::make_unique<QMessageAuthenticationCode>(QCryptographicHash::Sha1,
                                                                password.text().toUtf8());
}

void RestCaller::setMacAddressFilter(const QString &macAddress)
{
    m_macFilter = macAddress.isEmpty() ? QString() : u"macAdr="_s + macAddress.toUpper();
}

void RestCaller::resetClient()
{
    // Requests already on their way finish on the old client, which lives
    // as long as they hold it.
    m_client = m_provider->createHttpClient(m_address.ip().normalized());
    m_lock = std::make_shared<core::AsyncMutex>();
    cancelSaveTimer();
}

void RestCaller::cancelSaveTimer()
{
    m_saveTimer = core::Timer();
}

bool RestCaller::checkShouldNotSave() const
{
    if (m_registry == nullptr) {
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
        cancelSaveTimer();
    }
}

QCoro::Task<> RestCaller::save()
{
    // Nobody awaits the save: when the caller is released meanwhile, it ends
    // quietly.
    auto alive = m_lifetime.token();
    m_monitor->triggerSave();
    {
        const std::shared_ptr<core::AsyncMutex> lock = m_lock;
        auto locking = lock->lock();
        auto guard = co_await locking;
        if (!alive) {
            co_return;
        }
        core::OrderedSet<int> ignored;
        ignored.insert(429);
        auto saving =
            threadsafeRequest(RequestType::post, createUri(paths::sessionSaveUri(), {}), QString(),
                              std::move(ignored), kSaveRequestTimeout, kSaveSecondRequestTimeout);
        co_await saving;
        if (!alive) {
            co_return;
        }
    }
    resetClient();
}

} // namespace orbilume::infrastructure
