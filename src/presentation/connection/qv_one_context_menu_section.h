#pragma once

#include "application/cloud_portal/qv_one_connection_state.h"
#include "core/subscription.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::application {
class MonitoringCloudCubit;
class QvOneConnectionCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// The cloud portal's part of a menu (key "QvOneContextMenuSection"), in an
/// info-tile box: the portal's name with the "Connected" or "OFFLINE" badge
/// while signed in, the portal-only entries while signed in and online, the
/// user (initials, name, e-mail) or the teaser, the error text, and the
/// login or logout button. It asks for the sign-in state each time it is
/// shown and rebuilds on every state.
class QvOneContextMenuSection : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        /// Opens an address in the system browser.
        std::function<void(const QUrl &)> openUrl;
        /// The firmware download entry; left out when empty.
        std::function<void()> downloadFirmware = {};
        /// The monitoring-cloud entry, first of the portal entries; left
        /// out without a holder.
        std::shared_ptr<application::MonitoringCloudCubit> monitoring = {};
        /// Where the monitoring's deactivation shows its outcome once the
        /// menu is closed, and how the menu closes.
        QPointer<QWidget> page = {};
        std::function<void()> closeMenu = {};
    };

    QvOneContextMenuSection(std::shared_ptr<application::QvOneConnectionCubit> cubit,
                            Actions actions, const l10n::AppLocalizations &texts,
                            QWidget *parent = nullptr);

    /// The avatar's initials: the first letters of the first and the last
    /// name, upper-cased, or two blanks while the user is unknown.
    static QString initialsOf(const std::optional<domain::QvOneUserDetails> &details);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render(const application::QvOneConnectionState &state);

    std::shared_ptr<application::QvOneConnectionCubit> m_cubit;
    Actions m_actions;
    const l10n::AppLocalizations &m_texts;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    /// Kept over the rebuilds, so that an activation's progress stays open.
    QWidget *m_monitoring = nullptr;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
