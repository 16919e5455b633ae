/*
 * Keeps a stack of modal routes and a loading barrier over one window. push() puts a route on top
 * and returns its completion to wait for; the ways of closing one meet in popRoute(), which takes
 * it off the stack before removeRoute() ends and hides it. The open routes and the loader decide
 * together whether the host is visible, so updateVisibility() follows a change to either. The
 * page's focus is remembered before the first overlay appears and given back after the last has
 * gone.
 */
#include "presentation/kit/overlays/qv_overlay_host.h"

#include "presentation/kit/overlays/qv_route.h"
#include "presentation/kit/qv_loading_indicator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

namespace {

/// The loading overlay's barrier: it swallows every press and key.
class LoaderBarrier : public QWidget
{
public:
    explicit LoaderBarrier(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("QvLoaderOverlay"));
        // The barrier must be able to take the focus, or showLoader() could not draw the keys to
        // it.
        setFocusPolicy(Qt::StrongFocus);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QvLoadingIndicator, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(0x66000000));
    }
    // An accepted event stops here; an ignored one would travel on to the parent widget.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
};

} // namespace

QvOverlayHost::QvOverlayHost(QWidget *window)
    : QWidget(window)
    , m_window(window)
    , m_loader(new LoaderBarrier(this))
{
    setObjectName(QStringLiteral("QvOverlayHost"));
    m_loader->hide();
    // No layout manages the host, so it copies the window's size here and follows later changes
    // through the event filter.
    setGeometry(window->rect());
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { keepFocusInside(now); });
    updateVisibility();
}

QvOverlayHost::~QvOverlayHost()
{
    // No focus hand-over while the children go; open routes end without a
    // result as they are destroyed, before the members they report to.
    disconnect(qApp, nullptr, this, nullptr);
    m_window->removeEventFilter(this);
    // Popped routes still waiting for their deferred deletion go as well;
    // their ends need no bookkeeping in a host that goes.
    const auto routes = findChildren<QvRoute *>(QString(), Qt::FindDirectChildrenOnly);
    for (QvRoute *route : routes) {
        disconnect(route, nullptr, this, nullptr);
    }
    m_routes.clear();
    qDeleteAll(routes);
}

QvOverlayHost *QvOverlayHost::of(const QWidget *widget)
{
    if (widget == nullptr) {
        return nullptr;
    }
    // Only direct children of the window are searched, which is where the constructor puts the
    // host. A widget in another top-level window gets that window's host, or null.
    return widget->window()->findChild<QvOverlayHost *>(QString(), Qt::FindDirectChildrenOnly);
}

QCoro::Task<> QvOverlayHost::open(QPointer<QWidget> context, QvRoute *route)
{
    QvOverlayHost *host = context ? of(context) : nullptr;
    if (host == nullptr) {
        // Until push() takes the route it belongs to this call, so it is deleted here and the
        // caller's wait ends at once.
        delete route;
        co_return;
    }
    auto ending = host->push(route);
    co_await ending;
}

core::Completer<>::Waiting QvOverlayHost::push(QvRoute *route)
{
    // Both focus widgets are read before the route is shown, because showing it and focusFirst()
    // move the focus.
    rememberPageFocus();
    route->setFocusBefore(QApplication::focusWidget());
    route->setParent(this);
    route->setGeometry(rect());
    m_routes.emplace_back(route);
    // Covers a route destroyed without a pop. Its guarded pointer is already null when this signal
    // comes, so null entries are the ones to drop; a popped route has left the list before.
    connect(route, &QObject::destroyed, this, [this] {
        std::erase_if(m_routes, [](const QPointer<QvRoute> &open) { return open.isNull(); });
        updateVisibility();
    });
    connect(route, &QvRoute::barrierPressed, this, [this, route] {
        if (route == topRoute() && route->isBarrierDismissible()) {
            popRoute(route);
        }
    });
    connect(route, &QvRoute::backRequested, this, [this, route] {
        if (route == topRoute()) {
            maybePop();
        }
    });
    route->show();
    // A route pushed while the loader shows must stay beneath it.
    m_loader->raise();
    updateVisibility();
    route->focusFirst();
    return route->completion();
}

QvRoute *QvOverlayHost::topRoute() const
{
    return m_routes.empty() ? nullptr : m_routes.back().data();
}

std::vector<QvRoute *> QvOverlayHost::routes() const
{
    std::vector<QvRoute *> open;
    for (const auto &route : m_routes) {
        open.push_back(route.data());
    }
    return open;
}

bool QvOverlayHost::pop()
{
    // Closes the top route even if it is not dismissible; maybePop() is the variant that asks
    // first.
    return popRoute(topRoute());
}

bool QvOverlayHost::popRouteOf(const QWidget *inside)
{
    QvRoute *route = QvRoute::containing(inside);
    // For a widget outside any route, of() receives null and returns null, so the result is false.
    QvOverlayHost *host = of(route);
    return host != nullptr && host->popRoute(route);
}

bool QvOverlayHost::maybePop()
{
    QvRoute *top = topRoute();
    return top != nullptr && top->isBackDismissible() && popRoute(top);
}

void QvOverlayHost::popUntilFirst()
{
    while (canPop()) {
        pop();
    }
}

bool QvOverlayHost::popRoute(QvRoute *route)
{
    // A popped route lives on until its deferred deletion. The lookup makes a second pop of it,
    // such as from a double press, return false instead of ending it twice.
    const auto it = std::find(m_routes.begin(), m_routes.end(), route);
    if (route == nullptr || it == m_routes.end()) {
        return false;
    }
    // Erased first, so that topRoute() in removeRoute() already names the route underneath.
    m_routes.erase(it);
    removeRoute(route);
    return true;
}

void QvOverlayHost::removeRoute(QvRoute *route)
{
    route->end();
    route->hide();
    // The pop often comes from a control inside the route, whose handler
    // still runs: the route goes once the event loop is back.
    route->deleteLater();
    updateVisibility();
    if (QvRoute *top = topRoute()) {
        // Back to the control of the route below that had the focus.
        QWidget *before = route->focusBefore();
        // The control may have been hidden, disabled or moved out of the route since; then the
        // route chooses its own first focus.
        if (before != nullptr && top->isAncestorOf(before) && before->isVisible()
            && before->isEnabled()) {
            before->setFocus(Qt::OtherFocusReason);
        } else {
            top->focusFirst();
        }
    } else {
        restorePageFocus();
    }
}

void QvOverlayHost::rememberPageFocus()
{
    // With an overlay already open the focus lies inside it, so the widget remembered for the page
    // must not be overwritten.
    if (canPop() || isLoaderVisible()) {
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    m_pageFocus = focus != nullptr && focus->window() == m_window ? focus : nullptr;
}

void QvOverlayHost::restorePageFocus()
{
    // While another overlay remains, the page does not get its focus back yet.
    if (canPop() || isLoaderVisible()) {
        return;
    }
    // Hiding the overlay moved the focus on along the chain (to a back arrow,
    // a header button); it belongs where it was, or nowhere.
    if (m_pageFocus && m_pageFocus->isVisible() && m_pageFocus->isEnabled()) {
        m_pageFocus->setFocus(Qt::OtherFocusReason);
    } else if (QWidget *focus = QApplication::focusWidget();
               focus != nullptr && focus->window() == m_window) {
        focus->clearFocus();
    }
    m_pageFocus.clear();
}

void QvOverlayHost::showLoader()
{
    // Must come before the loader is shown, as rememberPageFocus() does nothing once it is
    // visible.
    rememberPageFocus();
    m_loader->show();
    m_loader->raise();
    updateVisibility();
    m_loader->setFocus(Qt::OtherFocusReason);
}

void QvOverlayHost::hideLoader()
{
    if (!isLoaderVisible()) {
        return;
    }
    // Read before hiding, since a hidden widget loses the focus.
    const bool hadFocus = m_loader->hasFocus();
    m_loader->hide();
    updateVisibility();
    // The loader held the focus away from the open route: it goes back there.
    if (QvRoute *top = topRoute(); hadFocus && top != nullptr) {
        top->focusFirst();
    } else {
        restorePageFocus();
    }
}

bool QvOverlayHost::isLoaderVisible() const
{
    // isVisible() would also be false while the host itself is hidden, and updateVisibility()
    // could then never bring up the host for the loader.
    return !m_loader->isHidden();
}

void QvOverlayHost::updateVisibility()
{
    const bool busy = canPop() || isLoaderVisible();
    // When idle the host is hidden, so that presses reach the page beneath.
    setVisible(busy);
    if (busy) {
        raise();
    }
}

void QvOverlayHost::keepFocusInside(QWidget *now)
{
    // The signal covers the whole application; focus that is lost or goes to another window is
    // left alone.
    if (now == nullptr || now->window() != m_window) {
        return;
    }
    // The loader lies above the routes, so it holds the focus first.
    QWidget *trap = isLoaderVisible() ? m_loader : topRoute();
    if (trap != nullptr && now != trap && !trap->isAncestorOf(now)) {
        if (auto *route = qobject_cast<QvRoute *>(trap)) {
            route->focusFirst();
        } else {
            trap->setFocus(Qt::OtherFocusReason);
        }
    }
}

bool QvOverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        setGeometry(m_window->rect());
    }
    // The resize is only observed, and the window still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void QvOverlayHost::resizeEvent(QResizeEvent *)
{
    for (const auto &route : m_routes) {
        if (route) {
            route->setGeometry(rect());
        }
    }
    m_loader->setGeometry(rect());
}

} // namespace orbilume::presentation
