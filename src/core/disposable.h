#pragma once

#include <QCoro/QCoroTask>

namespace orbilume::core {

/// The registry's disposal contract: an object that implements it is given
/// `onDispose`, awaited, when the scope that holds it is dropped.
class Disposable
{
public:
    virtual ~Disposable() = default;
    virtual QCoro::Task<> onDispose() = 0;
};

} // namespace orbilume::core
