#pragma once

#include "application/connectivity/wifi_connection_state.h"
#include "core/subscription.h"

#include <QWidget>

#include <memory>

class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;

namespace orbilume::application {
class OrbilumeConnectionState;
}
namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class LoginSources;
class ManualConnectionPageContent;
class QvAppBar;

/// The first page: the app bar with the PC's network and the menu button,
/// and, while the PC has a network, the header above the manual login form;
/// otherwise the no-network hint. A successful login asks for the session.
class ConnectionPage : public QWidget
{
    Q_OBJECT

public:
    ConnectionPage(std::shared_ptr<LoginSources> sources, const l10n::AppLocalizations &texts,
                   QWidget *parent = nullptr);

    ManualConnectionPageContent *form() const { return m_form; }
    /// Whether the login form (not the no-network hint) is shown.
    bool showsForm() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

Q_SIGNALS:
    /// The login succeeded: the router shows the session root.
    void sessionRequested();
    /// The menu button was pressed.
    void menuRequested();

private:
    /// What a change of the state starts (the dialog closes, the page goes on).
    void react(const application::OrbilumeConnectionState &state);
    void renderWifi(const application::WifiConnectionState &state);
    void adaptToWindow();

    std::shared_ptr<LoginSources> m_sources;
    const l10n::AppLocalizations &m_texts;
    QVBoxLayout *m_column;
    QVBoxLayout *m_innerColumn;
    QHBoxLayout *m_formRow;
    QvAppBar *m_appBar = nullptr;
    QStackedWidget *m_body;
    ManualConnectionPageContent *m_form;
    QWidget *m_content;
    QWidget *m_noNetwork;
    core::Subscription m_wifi;
    core::Subscription m_login;
};

} // namespace orbilume::presentation
