#pragma once

#include "core/subscription.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <functional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

/// Someone who wants to react to incoming links of the program's URI scheme.
///
/// Two subscribers are equal when they watch the same link and belong to the
/// same receiver (the object whose callback it is); the callback itself is
/// not compared.
struct DeepLinkSubscriber
{
    using Callback = std::function<QCoro::Task<>(QUrl)>;

    /// The link to react to; only its host and path are compared.
    QUrl uri;
    /// Identity of the subscribing object.
    const void *receiver = nullptr;
    /// Receives the whole incoming link; the next subscriber is called once it completes.
    Callback callback;

    friend bool operator==(const DeepLinkSubscriber &a, const DeepLinkSubscriber &b)
    {
        return a.uri == b.uri && a.receiver == b.receiver;
    }
};

/// Links that the operating system hands to the running program.
class DeepLinkListener
{
public:
    virtual ~DeepLinkListener() = default;
    /// Adds the subscriber (an equal one only once) until the returned handle
    /// is dropped. Equal subscriptions are counted: the subscriber stays until
    /// the last of their handles ends.
    [[nodiscard]] virtual core::Subscription subscribe(DeepLinkSubscriber subscriber) = 0;
};

} // namespace orbilume::application
