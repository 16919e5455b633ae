/*
 * Wraps a screen and explains one permission on request. Each state from the rationale holder
 * passes through followRationales, and one that names this listener's permission starts the
 * explain coroutine. That shows the dialog and reports back to the holder when a button has
 * answered it.
 */
#include "permission_listener.h"

#include "application/permissions/permission_rationale_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/app_icons.h"
#include "presentation/kit/dialogs/qv_alert_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/utils/follow.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

// The new widget has no parent, so the caller has to place it in a parent or delete it.
PermissionListener *PermissionListener::create(application::Rationales rationale, QString title,
                                               QString text, QWidget *child,
                                               application::PermissionRationaleCubit &rationales,
                                               const l10n::AppLocalizations &texts)
{
    return new PermissionListener(rationale, std::move(title), std::move(text), child, rationales,
                                  texts);
}

PermissionListener::PermissionListener(application::Rationales rationale, QString title,
                                       QString text, QWidget *child,
                                       application::PermissionRationaleCubit &rationales,
                                       const l10n::AppLocalizations &texts)
    : m_rationale(rationale)
    , m_title(std::move(title))
    , m_text(std::move(text))
    , m_rationales(rationales)
    , m_texts(texts)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the child to the layout makes this widget its parent and so its owner.
    layout->addWidget(child);
    m_states = follow(this, rationales.stream(), &PermissionListener::followRationales);
}

void PermissionListener::followRationales(const application::PermissionRationaleState &state)
{
    // Listeners for different permissions can share one holder, since each ignores the states of
    // the others.
    if (state.rationale == m_rationale) {
        // The handler returns at once, while the coroutine goes on until the dialog closes.
        core::detach(explain(), QStringLiteral("explaining a permission"));
    }
}

QCoro::Task<> PermissionListener::explain()
{
    // The listener may be destroyed while the dialog is open, so the coroutine watches it through
    // a QPointer and gives the dialog builder local copies instead of members.
    QPointer<PermissionListener> self(this);
    const QString title = m_title;
    const QString text = m_text;
    const l10n::AppLocalizations *texts = &m_texts;
    auto showing = showQvDialog<bool>(QPointer<QWidget>(this), [texts, title, text] {
        return new QvAlertDialog(*texts,
                                 QvAlertDialogOptions{
                                     .title = title,
                                     .text = text,
                                     .icon = AppIcons::warning,
                                     .content = nullptr,
                                     .buttonData = {texts->simple_text_constant_understood(), true},
                                     .secondButtonData = std::nullopt,
                                 });
    });
    const std::optional<bool> result = co_await showing;
    // self is tested first because m_rationales is reached through it. An empty result means the
    // dialog closed without its button, and then the holder is not told.
    if (self && result) {
        m_rationales.permissionDismissed();
    }
}

} // namespace orbilume::presentation
