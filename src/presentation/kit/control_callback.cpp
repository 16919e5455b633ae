#include "control_callback.h"

#include "core/guarded_call.h"
#include "core/lifetime.h"
#include "presentation/kit/overlays/qv_snack_bar.h"

namespace orbilume::presentation::detail {

void reportControlCallbackFailure(const QPointer<QWidget> &window,
                                  std::exception_ptr error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const core::ObjectReleasedError &) {
        // The work's owner went first: nobody is left to tell.
        return;
    } catch (...) {
    }
    core::logEscapedException(QStringLiteral("Control callback"), std::move(error));
    try {
        const QvScaffoldMessenger *messenger = QvScaffoldMessenger::of(window);
        if (messenger != nullptr && messenger->failureNotice()) {
            QvSnackBar::showSnackBar(window, *messenger->failureNotice());
        }
    } catch (...) {
        // Showing the notice must not throw where the failure could not.
    }
}

} // namespace orbilume::presentation::detail
