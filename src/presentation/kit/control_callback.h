#pragma once

#include <QPointer>
#include <QWidget>

#include <exception>
#include <utility>

namespace orbilume::presentation {

namespace detail {

void reportControlCallbackFailure(const QPointer<QWidget> &window,
                                  std::exception_ptr error) noexcept;

} // namespace detail

/// Runs what a kit control was given to do (a press, a tap, a choice, a
/// changed value). The page's code behind it must never throw into Qt's
/// event loop, which would end the program: an exception it ends with is
/// logged and shown as the window's failure notice
/// (`QvScaffoldMessenger::setFailureNotice`). The control may be gone once
/// `fn` returns.
template<typename Fn>
void callControlCallback(QWidget *control, Fn &&fn) noexcept
{
    const QPointer<QWidget> window(control != nullptr ? control->window() : nullptr);
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
        detail::reportControlCallbackFailure(window, std::current_exception());
    }
}

} // namespace orbilume::presentation
