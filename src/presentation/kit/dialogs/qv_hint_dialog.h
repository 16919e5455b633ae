#pragma once

#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// A hint with an optional "Do not display information again" box and an
/// optional close button that returns the box's state (true or false).
/// Without a close text it ends only by the barrier or back navigation.
class QvHintDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = bool;

    QvHintDialog(const l10n::AppLocalizations &texts, const QString &title, const QString &text,
                 bool showDontShowAgain, std::optional<QString> closeButtonText = std::nullopt);

    bool dontShowAgain() const { return m_dontShowAgain; }

private:
    bool m_dontShowAgain = false;
};

} // namespace orbilume::presentation
