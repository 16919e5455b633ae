#pragma once

#include "core/detach.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace orbilume::presentation {

namespace detail {

template<typename Holder>
QCoro::Task<> closeHolder(std::shared_ptr<Holder> holder)
{
    // The task keeps the holder until it is closed.
    auto closing = holder->close();
    co_await closing;
}

/// A child of its owner that runs `closeAll` when the owner goes.
class HolderCloser : public QObject
{
public:
    HolderCloser(QObject *owner, std::function<void()> closeAll)
        : QObject(owner)
        , m_closeAll(std::move(closeAll))
    {}
    ~HolderCloser() override { m_closeAll(); }

private:
    std::function<void()> m_closeAll;
};

} // namespace detail

/// Closes the state holders a page made for itself when the page goes.
template<typename... Holders>
void closeWith(QObject *owner, std::shared_ptr<Holders>... holders)
{
    new detail::HolderCloser(owner, [holders...] {
        (core::detach(detail::closeHolder(holders), QStringLiteral("Close page holder")), ...);
    });
}

} // namespace orbilume::presentation
