#pragma once

#include "application/platform_interfaces/permission_rationale_adapter.h"
#include "core/subscription.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace orbilume::application {
class PermissionRationaleCubit;
struct PermissionRationaleState;
} // namespace orbilume::application
namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// Shows a screen and, whenever the permission-rationale holder asks to
/// explain this listener's permission, a dialog with the title and text;
/// its "Understood" tells the holder the explanation was seen (a press
/// beside the dialog closes it without telling).
class PermissionListener : public QWidget
{
    Q_OBJECT

public:
    /// Takes `child`. `rationales` and `texts` outlive the listener.
    static PermissionListener *create(application::Rationales rationale, QString title,
                                      QString text, QWidget *child,
                                      application::PermissionRationaleCubit &rationales,
                                      const l10n::AppLocalizations &texts);

private:
    PermissionListener(application::Rationales rationale, QString title, QString text,
                       QWidget *child, application::PermissionRationaleCubit &rationales,
                       const l10n::AppLocalizations &texts);
    void followRationales(const application::PermissionRationaleState &state);
    QCoro::Task<> explain();

    application::Rationales m_rationale;
    QString m_title;
    QString m_text;
    application::PermissionRationaleCubit &m_rationales;
    const l10n::AppLocalizations &m_texts;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
