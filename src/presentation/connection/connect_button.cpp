/*
 * Wraps a tonal button whose loading look follows the login state. Each state change calls
 * render(), which takes no state from the notification but reads the current one from the shared
 * sources.
 */
#include "presentation/connection/connect_button.h"

#include "l10n/app_localizations.h"
#include "presentation/connection/login_sources.h"
#include "presentation/kit/qv_button.h"
#include "presentation/utils/follow.h"

#include <QApplication>
#include <QHBoxLayout>

namespace orbilume::presentation {

ConnectButton::ConnectButton(std::shared_ptr<LoginSources> sources,
                             const l10n::AppLocalizations &texts, std::function<void()> onPressed,
                             QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_button(new QvTonalButton(texts.simple_text_constant_connect(),
                                 [onPressed = std::move(onPressed)] {
                                     // No widget of the program may hold the focus, hence the null
                                     // check. Clearing it comes first, so a field's focus-out
                                     // handling has run before onPressed.
                                     if (QWidget *focused = QApplication::focusWidget()) {
                                         focused->clearFocus();
                                     }
                                     onPressed();
                                 }))
{
    m_button->setObjectName(QStringLiteral("InsertCredentialsDialogConnectButton"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_states = follow(this, m_sources->connectionStates(), &ConnectButton::render);
    // Shows a login already running when the button is built, without waiting for the next change.
    render();
}

void ConnectButton::render()
{
    m_button->setLoading(m_sources->connectionState().isLoading());
}

} // namespace orbilume::presentation
