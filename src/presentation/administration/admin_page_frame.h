#pragma once

#include "presentation/kit/app_icons.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class PageContainerSources;
class QvAppBar;
class QvConnectionErrorDialogs;
class QvInfoTile;
class QvPageContainer;

/// What every administration page needs for its page container: the
/// session's sources, its error dialogs and the texts.
struct AdminPageFrame
{
    std::shared_ptr<PageContainerSources> sources;
    QvConnectionErrorDialogs *errorDialogs = nullptr;
    const l10n::AppLocalizations *texts = nullptr;

    /// The kit's page container (key `key`) with `appBar` and a scrolling
    /// `body`, filling `page`.
    QvPageContainer *build(QWidget *page, const QString &key, QvAppBar *appBar, QWidget *body,
                           bool ignoreCommunicationError = false) const;

    /// What the app bar's back arrow does on `page`: its tab leaves it.
    static std::function<void()> popOf(QWidget *page);

    /// An information tile whose filled button (key `buttonKey`) runs `press`.
    static QvInfoTile *actionTile(const QString &title, const QString &text, AppIcons icon,
                                  const QString &buttonKey, const QString &buttonText,
                                  std::function<void()> press);
};

} // namespace orbilume::presentation
