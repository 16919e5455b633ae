#pragma once

// Names the error a call failed with, so that tests compare one text (in a
// table column) instead of writing their own try/catch for every call.

#include "fake_clock.h"
#include "run_task.h"

#include "core/lifetime.h"
#include "domain/domain_error.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace orbilume::test {

namespace detail {

/// The class name of `error` without its namespaces.
inline QString className(const std::exception &error)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), std::free);
    const QString name = QString::fromLatin1(status == 0 ? demangled.get() : typeid(error).name());
    return name.section(QStringLiteral("::"), -1);
}

} // namespace detail

/// What `call` failed with: "DomainError.<kind>" for a `DomainErrorException`,
/// the class name (such as "ObjectReleasedError" or "JsonTypeError") for any
/// other exception, "none" when it did not fail.
template<typename Call>
QString failureOfCall(Call &&call)
{
    try {
        call();
    } catch (const domain::DomainErrorException &error) {
        return domain::toString(error.error);
    } catch (const std::exception &error) {
        return detail::className(error);
    }
    return QStringLiteral("none");
}

/// Runs the task to its end (see `runTask`) and names what it failed with.
template<typename T>
QString failureOf(QCoro::Task<T> task, FakeClock *clock = nullptr)
{
    return failureOfCall([&] { runTask(std::move(task), clock); });
}

} // namespace orbilume::test
