/*
 * Shows a session error with buttons made by the caller. The constructor only installs an empty
 * box layout; showEvent fills it, because the direction and order depend on the window, which is
 * known only then.
 */
#include "presentation/kit/dialogs/qv_error_dialog.h"

#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/utils/error_content.h"

#include <QBoxLayout>

namespace orbilume::presentation {

QvErrorDialog::QvErrorDialog(const l10n::AppLocalizations &texts, const domain::SessionError &error,
                             QvTonalButton *logoutButton, QvTonalButton *reloadButton)
    : QvBaseDialog({.title = ErrorContent::getErrorTitle(error, texts),
                    .text = ErrorContent::getErrorMessage(error, texts)})
    , m_buttons(new QBoxLayout(QBoxLayout::LeftToRight))
    , m_logout(logoutButton)
    , m_reload(reloadButton)
{
    setAllowsBackNavigation(false);
    auto *content = new QWidget;
    // Gives the layout its parent widget now, so that the buttons added in showEvent become
    // children of this content.
    content->setLayout(m_buttons);
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->setSpacing(0);
    setContent(content);
}

void QvErrorDialog::showEvent(QShowEvent *event)
{
    // The arrangement follows the window the dialog is shown in.
    while (m_buttons->count() > 0) {
        delete m_buttons->takeAt(0);
    }
    const bool phone = QvResponsive::isPhone(QvResponsive::windowSize(this));
    if (m_reload == nullptr) {
        m_buttons->setDirection(QBoxLayout::LeftToRight);
        m_buttons->addStretch(1);
        m_buttons->addWidget(m_logout);
    } else if (phone) {
        m_buttons->setDirection(QBoxLayout::TopToBottom);
        m_buttons->addWidget(m_logout, 0, Qt::AlignRight);
        m_buttons->addSpacing(Insets::px(Insets::xs()));
        m_buttons->addWidget(m_reload, 0, Qt::AlignRight);
    } else {
        m_buttons->setDirection(QBoxLayout::LeftToRight);
        m_buttons->addWidget(m_logout);
        m_buttons->addStretch(1);
        m_buttons->addWidget(m_reload);
    }
    // Runs last so that the frame adapts to the window with the buttons already in place.
    QvBaseDialog::showEvent(event);
}

} // namespace orbilume::presentation
