#pragma once

#include "core/completer.h"

#include <QPointer>
#include <QWidget>

#include <any>
#include <vector>

namespace orbilume::presentation {

class QvLoadingIndicator;
class QvRoute;

/// The root navigator of a main window: a layer over the whole window that
/// holds the open overlays (dialogs, side sheets) as a stack of routes, each a
/// barrier with a panel, and the global loading overlay above them. Only the
/// topmost route takes input: a press on its barrier ends it when it may be
/// dismissed, Esc is back navigation, and the focus stays inside it. The host
/// hides itself while nothing is open, so the page below works as usual.
class QvOverlayHost : public QWidget
{
    Q_OBJECT

public:
    /// Makes the host of `window` (one per window), covering it.
    explicit QvOverlayHost(QWidget *window);
    ~QvOverlayHost() override;

    /// The host of the window `widget` stands in, or null.
    static QvOverlayHost *of(const QWidget *widget);

    /// Shows `route` on top (the host takes it) and returns its result to await.
    core::Completer<std::any>::Waiting push(QvRoute *route);
    /// Ends the topmost route with `result`; false when nothing is open.
    bool pop(std::any result = {});
    /// Ends `route` (and nothing else) with `result`; false when it is not open.
    bool popRoute(QvRoute *route, std::any result = {});
    /// Ends the route that holds `inside` (in whichever window) with `result`.
    static bool popRouteOf(const QWidget *inside, std::any result = {});
    /// Back navigation: ends the topmost route without a result when it
    /// allows that; answers whether it did.
    bool maybePop();
    /// Ends every open route without a result, back to the page.
    void popUntilFirst();

    int depth() const { return static_cast<int>(m_routes.size()); }
    bool canPop() const { return !m_routes.empty(); }
    QvRoute *topRoute() const;
    std::vector<QvRoute *> routes() const;

    /// The global loading overlay: a barrier with the loading wheel that
    /// blocks the whole window while the follow-up of a dialog runs.
    void showLoader();
    void hideLoader();
    bool isLoaderVisible() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void removeRoute(QvRoute *route, std::any result);
    /// Notes the page's focus when the host is about to cover the window.
    void rememberPageFocus();
    /// Gives the focus back to the page once nothing covers it any more.
    void restorePageFocus();
    void updateVisibility();
    void keepFocusInside(QWidget *now);

    QWidget *m_window;
    std::vector<QPointer<QvRoute>> m_routes;
    QWidget *m_loader;
    QPointer<QWidget> m_pageFocus;
};

} // namespace orbilume::presentation
