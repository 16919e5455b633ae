#pragma once

#include "core/lifetime.h"
#include "domain/orbilume_system/communication_error.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"

namespace orbilume::presentation {

/// Keeps a login session to one error dialog at a time: the first error of
/// the session opens one; later errors open nothing, except connection
/// errors (a Wi-Fi change), which always replace the open dialog by a new
/// one. One instance per login session.
class QvConnectionErrorDialogs
{
public:
    explicit QvConnectionErrorDialogs(QvDialogs dialogs = {})
        : m_dialogs(dialogs)
    {}

    int openDialogs() const { return m_openDialogs; }

    /// The dialog's result, or none when no dialog was opened.
    template<typename T>
    QCoro::Task<std::optional<T>> showConnectionErrorDialog(QPointer<QWidget> context,
                                                            QvDialogBuilder builder,
                                                            domain::ErrorGroup group)
    {
        if (m_hasShownDialog && group != domain::ErrorGroup::connection) {
            co_return std::nullopt;
        }
        if (m_openDialogs > 0) {
            // The open error dialog is the topmost route.
            if (QvOverlayHost *host = QvOverlayHost::of(context)) {
                host->pop();
            }
        }
        ++m_openDialogs;
        m_hasShownDialog = true;
        auto alive = m_lifetime.token();
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            auto showing = m_dialogs.show<T>(context, std::move(builder));
            result = co_await showing;
        } catch (...) {
            failure = std::current_exception();
        }
        alive.ensure();
        --m_openDialogs;
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return result;
    }

private:
    QvDialogs m_dialogs;
    bool m_hasShownDialog = false;
    int m_openDialogs = 0;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::presentation
