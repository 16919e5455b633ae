#pragma once

#include "core/detach.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::app {

namespace detail {

template<typename Holder>
QCoro::Task<> closeHolder(std::shared_ptr<Holder> holder)
{
    // The task keeps the holder until it is closed.
    auto closing = holder->close();
    co_await closing;
}

/// A child of the page that closes the page's own holders when the page goes.
class HolderCloser : public QObject
{
public:
    HolderCloser(QObject *page, std::function<void()> closeAll)
        : QObject(page)
        , m_closeAll(std::move(closeAll))
    {}
    ~HolderCloser() override { m_closeAll(); }

private:
    std::function<void()> m_closeAll;
};

} // namespace detail

/// Closes the page's own state holders when the page goes.
template<typename... Holders>
void closeWith(QWidget *page, std::shared_ptr<Holders>... holders)
{
    new detail::HolderCloser(page, [holders...] {
        (core::detach(detail::closeHolder(holders), QStringLiteral("Close page holder")), ...);
    });
}

} // namespace orbilume::app
