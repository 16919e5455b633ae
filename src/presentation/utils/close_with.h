#pragma once

#include "core/detach.h"

#include <QObject>

#include <functional>
#include <memory>

namespace orbilume::presentation {

namespace detail {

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
        (core::detachClose(holders, QStringLiteral("Close page holder")), ...);
    });
}

} // namespace orbilume::presentation
