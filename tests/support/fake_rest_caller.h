#pragma once

// A scripted REST caller: answers requests from a queue, records what was
// asked, and can hold one request back until the test lets it go.

#include "infrastructure/rest_api/rest_caller/batched_request.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"

#include "core/completer.h"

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
        QString body;
    };

    /// The next request is answered with `answer` (in the order queued).
    void enqueue(infrastructure::QvResponse answer) { m_answers.push_back(std::move(answer)); }
    /// The next request is answered as a batch with these results.
    void enqueueBatch(QList<infrastructure::BatchedResponse> results)
    {
        const infrastructure::BatchResponse response({.messages = std::move(results)});
        enqueue({QString::fromStdString(response.toJson().dump()), 200});
    }
    /// The next request waits until the returned completer is completed.
    core::Completer<> holdNextRequest()
    {
        m_gate = core::Completer<>();
        return *m_gate;
    }

    /// The message list of the batch sent by call `index`.
    QList<infrastructure::BatchedRequest> batchOf(qsizetype index) const
    {
        const auto json = infrastructure::decodeJsonObject(calls.at(index).body);
        return infrastructure::BatchRequest::fromJson(json).messages();
    }

    QCoro::Task<infrastructure::QvResponse> request(infrastructure::RequestType type, QString path,
                                                    infrastructure::RequestOptions options) override
    {
        calls.push_back({type, path, options.body});
        infrastructure::QvResponse answer = fallback;
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        std::optional<core::Completer<>> gate = std::exchange(m_gate, std::nullopt);
        if (gate) {
            auto waiting = gate->wait();
            co_await waiting;
        }
        co_return answer;
    }

    QCoro::Task<> send(QString path, infrastructure::Json object) override
    {
        infrastructure::RequestOptions options;
        options.body = QString::fromStdString(object.dump());
        auto requesting = request(infrastructure::RequestType::post, std::move(path), options);
        const infrastructure::QvResponse response = co_await requesting;
        m_utils.checkResponseWithoutData(response);
    }
    QCoro::Task<> delete_(QString path) override
    {
        auto requesting = request(infrastructure::RequestType::delete_, std::move(path), {});
        const infrastructure::QvResponse response = co_await requesting;
        m_utils.checkResponseWithoutData(response);
    }
    QCoro::Task<std::optional<infrastructure::HttpAnswer>> downloadFile(QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<infrastructure::HttpAnswer>> uploadBackup(QString,
                                                                        QByteArray) override
    {
        co_return std::nullopt;
    }
    void updateConnectionParameters(const domain::OrbilumeAddress &, const domain::Password &,
                                    const domain::Username &) override
    {}
    void setMacAddressFilter(const QString &) override {}
    void resetClient() override {}
    void cancelSaveTimer() override {}
    const infrastructure::ApiUtils &apiUtils() const override { return m_utils; }

    /// The answer when nothing is queued: no answer at all.
    infrastructure::QvResponse fallback{QString(), 408};
    std::vector<Call> calls;

private:
    infrastructure::ApiUtils m_utils{nullptr};
    std::deque<infrastructure::QvResponse> m_answers;
    std::optional<core::Completer<>> m_gate;
};

} // namespace orbilume::test
