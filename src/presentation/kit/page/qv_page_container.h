#pragma once

#include "core/subscription.h"
#include "presentation/kit/page/page_container_sources.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvAppBar;
class QvConnectionErrorDialogs;

/// The kinds of page-container snack bars, each shown at most once at a time.
enum class PageSnackBar
{
    error,
    orbilumeInfo,
    plugAndPlay,
};

/// The snack bars the page containers of the process show right now (one
/// set for all of them, so two pages never show the same notice twice).
class ShownSnackBars
{
public:
    static bool contains(PageSnackBar kind);
    static void insert(PageSnackBar kind);
    static void remove(PageSnackBar kind);
    static void clear();
};

/// What a page container holds.
struct QvPageContainerOptions
{
    QvAppBar *appBar = nullptr;
    QWidget *body = nullptr;
    QWidget *floatingActionButton = nullptr;
    /// The page shows neither error dialogs nor the error snack bar.
    bool ignoreCommunicationError = false;
    /// The body's padding; by default the page padding of the window.
    std::optional<QMargins> padding = std::nullopt;
};

/// The scaffold of every page of a session: the app bar above the padded
/// body, and the place where the session's health becomes visible. A
/// critical session error or a Wi-Fi change requests the error dialog
/// (Logout, Reload; one per session through `QvConnectionErrorDialogs`), a
/// foreign configuration shows the error snack bar for 300 s, and the
/// gateway-information and plug-and-play notices appear as short snack
/// bars. Every request is served after the current frame.
class QvPageContainer : public QWidget
{
    Q_OBJECT

public:
    QvPageContainer(QvPageContainerOptions options, std::shared_ptr<PageContainerSources> sources,
                    QvConnectionErrorDialogs &errorDialogs, const l10n::AppLocalizations &texts,
                    QWidget *parent = nullptr);
    ~QvPageContainer() override;

    /// While set, the page shows neither error dialogs nor the error snack
    /// bar (for instance while a dialog of its own must stay on top).
    void setIgnoreCommunicationError(bool ignore);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void handleStates();
    void handleWifi(const WifiConnectionState &state);
    void requestErrorDialog(domain::SessionError error, bool reloadAvailable);
    void requestErrorSnackBar(domain::SessionError error);
    void showEventSocketHint(const domain::SessionError &error);
    void showOrbilumeInfo(const ConnectedOrbilumeInfo &info);
    void showPlugAndPlayNotice();
    void logout();
    void reload();

    std::shared_ptr<PageContainerSources> m_sources;
    QvConnectionErrorDialogs &m_errorDialogs;
    const l10n::AppLocalizations &m_texts;
    bool m_ignoreCommunicationError;
    std::optional<QMargins> m_padding;
    QWidget *m_body;
    QWidget *m_floatingActionButton;
    core::Subscription m_wifi;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
