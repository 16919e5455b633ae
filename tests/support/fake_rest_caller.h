#pragma once

// The scripted REST caller of the API tests: answers requests from a queue,
// records every request with all its options (statuses kept from the
// monitor, time-outs) and every file download, and can hold the next request
// or download back until the test lets it go.

#include "core/completer.h"
#include "infrastructure/rest_api/rest_caller/batched_request.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"

#include <QFile>
#include <QStringList>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace orbilume::test {

class FakeRestCaller final : public infrastructure::IRestCaller
{
public:
    struct Call
    {
        infrastructure::RequestType type;
        QString path;
        infrastructure::RequestOptions options;
    };

    /// The next request is answered with `answer` (in the order queued).
    void enqueue(infrastructure::QvResponse answer) { m_answers.push_back(std::move(answer)); }
    /// The next request is answered as a batch with these results.
    void enqueueBatch(QList<infrastructure::BatchedResponse> results)
    {
        const infrastructure::BatchResponse response({.messages = std::move(results)});
        enqueue({QString::fromStdString(response.toJson().dump()), 200});
    }
    /// The next request or download waits until the returned completer is
    /// completed (its answer is taken when it arrives).
    core::Completer<> holdNextRequest()
    {
        m_gate = core::Completer<>();
        return *m_gate;
    }

    /// The message list of the batch sent by call `index`.
    QList<infrastructure::BatchedRequest> batchOf(qsizetype index) const
    {
        const auto json = infrastructure::decodeJsonObject(calls.at(index).options.body);
        return infrastructure::BatchRequest::fromJson(json).messages();
    }

    QCoro::Task<infrastructure::QvResponse> request(infrastructure::RequestType type, QString path,
                                                    infrastructure::RequestOptions options) override
    {
        calls.push_back({type, path, options});
        infrastructure::QvResponse answer = fallback;
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        if (options.keepBytes) {
            // As the real caller hands the body over when asked for its bytes.
            answer.bytes = answer.body.toUtf8();
            answer.body.clear();
        }
        auto passing = passGate();
        co_await passing;
        co_return answer;
    }

    QCoro::Task<std::optional<infrastructure::DownloadAnswer>>
    downloadFile(QString path, QString targetFile) override
    {
        downloads.append(path);
        const std::optional<infrastructure::HttpAnswer> answer = download;
        const infrastructure::DownloadAnswer headers{downloadHeaders};
        auto passing = passGate();
        co_await passing;
        if (!answer || answer->statusCode != 200) {
            co_return std::nullopt;
        }
        // As the real caller: the body replaces the target.
        QFile file(targetFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(answer->body) != answer->body.size()) {
            co_return std::nullopt;
        }
        co_return headers;
    }
    QCoro::Task<std::optional<infrastructure::HttpAnswer>> uploadBackup(QString, QString) override
    {
        co_return std::nullopt;
    }
    void updateConnectionParameters(const domain::OrbilumeAddress &address,
                                    const domain::Password &, const domain::Username &) override
    {
        connectedAddress = address;
    }
    std::optional<domain::OrbilumeAddress> connectionAddress() const override
    {
        return connectedAddress;
    }
    void setMacAddressFilter(const QString &) override {}
    void resetClient() override {}
    void cancelSaveTimer() override {}
    const infrastructure::ApiUtils &apiUtils() const override { return m_utils; }

    /// The answer when nothing is queued: no answer at all.
    infrastructure::QvResponse fallback{QString(), 408};
    /// What every file download gets: a 200 answer's body goes into the
    /// target file; any other answer, or none, is a failed download.
    std::optional<infrastructure::HttpAnswer> download;
    /// The headers of a successful download's answer.
    QList<std::pair<QByteArray, QByteArray>> downloadHeaders;
    std::vector<Call> calls;
    /// The address of the last connection parameters.
    std::optional<domain::OrbilumeAddress> connectedAddress;
    QStringList downloads;

private:
    /// Waits for the test when it holds this request. The frame keeps the
    /// gate: the fake may be gone when the test lets the answer go.
    QCoro::Task<> passGate()
    {
        std::optional<core::Completer<>> gate = std::exchange(m_gate, std::nullopt);
        if (gate) {
            auto waiting = gate->wait();
            co_await waiting;
        }
    }

    infrastructure::ApiUtils m_utils{nullptr};
    std::deque<infrastructure::QvResponse> m_answers;
    std::optional<core::Completer<>> m_gate;
};

/// One result of a batch answer.
inline infrastructure::BatchedResponse
batchResult(infrastructure::RequestType action, const QString &url, qint64 code, QString body = {})
{
    return infrastructure::BatchedResponse(
        {.action = action, .url = url, .errorCode = code, .body = std::move(body)});
}

/// "METHOD url" plus " body", " [parameters]" and " id=..." where present,
/// one line per batch message.
inline QStringList describeMessages(const QList<infrastructure::BatchedRequest> &messages)
{
    QStringList lines;
    for (const infrastructure::BatchedRequest &message : messages) {
        QString line = QString::fromLatin1(infrastructure::httpMethod(message.action())) + u' '
                       + message.url();
        if (message.body()) {
            line += u' ' + *message.body();
        }
        if (message.parameters()) {
            line += QStringLiteral(" [") + message.parameters()->join(u',') + u']';
        }
        if (!message.id().isEmpty()) {
            line += QStringLiteral(" id=") + message.id();
        }
        lines.append(line);
    }
    return lines;
}

inline QString methodOf(infrastructure::RequestType type)
{
    switch (type) {
    case infrastructure::RequestType::get: return QStringLiteral("GET");
    case infrastructure::RequestType::put: return QStringLiteral("PUT");
    case infrastructure::RequestType::post: return QStringLiteral("POST");
    case infrastructure::RequestType::delete_: return QStringLiteral("DELETE");
    }
    return {};
}

/// The statuses as "500,402" in their order, for table columns.
inline QString statusList(const core::OrderedSet<int> &statuses)
{
    QStringList texts;
    for (int status : statuses) {
        texts.append(QString::number(status));
    }
    return texts.join(u',');
}

} // namespace orbilume::test
