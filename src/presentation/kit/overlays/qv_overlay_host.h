#pragma once

#include "core/completer.h"
#include "presentation/kit/overlays/qv_route.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::presentation {

class QvLoadingIndicator;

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

    /// The one way to open an overlay (dialog, side sheet, bottom sheet,
    /// page route): shows `route` on top of `context`'s window and returns
    /// the T that a control inside ends it with (`popRouteOf(inside, value)`);
    /// none when it was dismissed (barrier, Esc, closed without a value) or
    /// there is no host (then the route is deleted).
    template<typename T>
    static QCoro::Task<std::optional<T>> open(QPointer<QWidget> context, QvRoute *route)
    {
        QvOverlayHost *host = context ? of(context) : nullptr;
        if (host == nullptr) {
            delete route;
            co_return std::nullopt;
        }
        auto result = std::make_shared<QvRouteResult<T>>();
        route->setResultSlot(result);
        auto ending = host->push(route);
        co_await ending;
        co_return result->value();
    }
    /// `open` for an overlay that ends without a value (a menu, a plain
    /// sheet): completes when it ends.
    static QCoro::Task<> open(QPointer<QWidget> context, QvRoute *route);

    /// Shows `route` on top (the host takes it) and returns its end to await.
    core::Completer<>::Waiting push(QvRoute *route);
    /// Ends the topmost route without a result; false when nothing is open.
    bool pop();
    /// Ends `route` (and nothing else) without a result; false when it is not open.
    bool popRoute(QvRoute *route);
    /// Ends the route that holds `inside` (in whichever window) without a result.
    static bool popRouteOf(const QWidget *inside);
    /// Ends the route that holds `inside` with `value`, which its opener
    /// awaits as a T (`open<T>`).
    template<typename T>
    static bool popRouteOf(const QWidget *inside, T value)
    {
        if (QvRoute *route = QvRoute::containing(inside)) {
            route->offerResult(std::move(value));
        }
        return popRouteOf(inside);
    }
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
    void removeRoute(QvRoute *route);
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
