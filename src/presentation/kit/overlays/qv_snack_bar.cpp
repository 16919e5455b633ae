/*
 * Shows notices one at a time at the foot of a window. A request is posted to the event loop, then
 * queued by the messenger of its window, which builds a view for the front request, places it and
 * starts its timer. Timeout, close control and action button lead to removeCurrentSnackBar(),
 * which frees the place, posts the notice's callback and shows the next request. A null m_view
 * means that the place is free, and m_shownCount tells one notice from its successor.
 */
#include "presentation/kit/overlays/qv_snack_bar.h"

#include "core/event_loop.h"
#include "core/guarded_call.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orbilume::presentation {

// The arrangement is chosen once from `window`: on a phone the action stands below the texts,
// elsewhere beside them. Later resizes change only the geometry.
QvSnackBarView::QvSnackBarView(const QvSnackBarRequest &request, QSize window,
                               std::function<void()> onAction, std::function<void()> onClose,
                               QWidget *parent)
    : QWidget(parent)
    , m_column(QvResponsive::isPhone(window))
{
    setObjectName(request.key.isEmpty() ? QStringLiteral("QvSnackBar") : request.key);
    const auto &theme = qvTheme();
    // Lifted off the page like the bottom sheets.
    const QvShadow shadow = Shadows::bottomSheetShadow().front();
    auto *lift = new QGraphicsDropShadowEffect(this);
    lift->setColor(shadow.color);
    lift->setBlurRadius(shadow.blur * 2);
    lift->setOffset(shadow.offset);
    setGraphicsEffect(lift);
    const int gap = Insets::px(Insets::med());

    auto *title = new QvLabel(request.title, theme.snackBar.primaryTextStyle);
    title->setObjectName(QStringLiteral("QvSnackBarTitle"));
    auto *message = new QvLabel(request.message, theme.snackBar.secondaryTextStyle);
    message->setObjectName(QStringLiteral("QvSnackBarMessage"));
    QvButton *action = nullptr;
    // Without a label there is no button, and `onAction` goes unused.
    if (request.buttonLabel) {
        action = new QvTonalButton(*request.buttonLabel, std::move(onAction));
        action->setObjectName(QStringLiteral("QvSnackBarAction"));
    }

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(Insets::px(Insets::xl()), Insets::px(Insets::lg()),
                              Insets::px(Insets::lg()), Insets::px(Insets::lg()));
    outer->setSpacing(gap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(gap);
    texts->addWidget(title);
    texts->addWidget(message);
    if (m_column) {
        if (action != nullptr) {
            texts->addWidget(action, 0, Qt::AlignRight);
        }
        outer->addLayout(texts, 1);
    } else {
        outer->addLayout(texts, 1);
        if (action != nullptr) {
            outer->addWidget(action, 0, Qt::AlignVCenter);
        }
    }
    if (request.showCloseButton) {
        auto *close = new QvIconButton(AppIcons::close, std::move(onClose), 20,
                                       theme.colors.strongForeground, true);
        close->setObjectName(QStringLiteral("QvSnackBarClose"));
        outer->addWidget(close, 0, m_column ? Qt::AlignTop : Qt::AlignVCenter);
    }
}

int QvSnackBarView::widthFor(QSize window)
{
    // Landscape windows other than phones use the dialog width. The rest use the window less both
    // margins: 400 wide with margins of 16 gives 368.
    if (QvResponsive::isLandscape(window) && !QvResponsive::isPhone(window)) {
        return qRound(QvResponsive::getDialogWidth(window));
    }
    return window.width() - 2 * sideMargin();
}

int QvSnackBarView::sideMargin()
{
    return Insets::px(Insets::lg());
}

int QvSnackBarView::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void QvSnackBarView::paintEvent(QPaintEvent *)
{
    const auto &theme = qvTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 wide outline inside the widget: at a width of 300 the box
    // runs from 0.5 to 299.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    const qreal radius = Corners::smBorderCircular;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, theme.snackBarBackgroundColor);
    painter.setPen(QPen(theme.colors.tileBorder, 1));
    painter.drawPath(shape);
}

QvScaffoldMessenger::QvScaffoldMessenger(QWidget *window, core::Clock &clock)
    : QObject(window)
    , m_window(window)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("QvScaffoldMessenger"));
    // The messenger is no widget and gets no resize events of its own, so it watches the window's.
    window->installEventFilter(this);
}

QvScaffoldMessenger::~QvScaffoldMessenger()
{
    m_window->removeEventFilter(this);
    // The timer's callback holds `this`, so it must not fire once the messenger is gone.
    m_timeout.cancel();
}

QvScaffoldMessenger *QvScaffoldMessenger::of(const QWidget *widget)
{
    if (widget == nullptr) {
        return nullptr;
    }
    // The messenger is a direct child of its window, so a search of that level is enough; a window
    // without one yields null.
    return widget->window()->findChild<QvScaffoldMessenger *>(QString(),
                                                              Qt::FindDirectChildrenOnly);
}

void QvScaffoldMessenger::enqueue(QvSnackBarRequest request)
{
    m_queue.push_back(std::move(request));
    // While a notice is showing, the request just waits; the removal of that notice brings up the
    // next.
    if (m_view.isNull()) {
        showNext();
    }
}

void QvScaffoldMessenger::removeCurrentSnackBar()
{
    if (m_view.isNull()) {
        return;
    }
    // A timer left running would take away the following notice before its time.
    m_timeout.cancel();
    m_view->hide();
    // It may be its own button that ends it, so it goes once the handler is done.
    m_view->deleteLater();
    // The widget lives on until its deferred deletion, but the place has to count as free now, for
    // showNext() and for enqueue().
    m_view.clear();
    // The exchange empties the member, so the callback is posted once. Being posted, it runs after
    // the next notice is up and cannot re-enter this method halfway.
    if (auto callback = std::exchange(m_currentCallback, {})) {
        core::postToEventLoop(std::move(callback));
    }
    showNext();
}

void QvScaffoldMessenger::showNext()
{
    if (m_queue.empty()) {
        return;
    }
    QvSnackBarRequest request = std::move(m_queue.front());
    m_queue.pop_front();
    m_currentCallback = std::move(request.snackBarCallback);
    // The number lets the action recognise its own notice: if the action of notice 3 removes it
    // and notice 4 appears, 3 no longer equals m_shownCount and notice 4 stays.
    const quint64 shown = ++m_shownCount;
    auto action = [this, shown, callback = request.buttonCallback] {
        core::callGuarded(QStringLiteral("snack bar action"), [&callback] {
            if (callback) {
                callback();
            }
        });
        // The action may have removed its snack bar itself; the next one stays.
        if (shown == m_shownCount && !m_view.isNull()) {
            removeCurrentSnackBar();
        }
    };
    m_view = new QvSnackBarView(
        request, m_window->size(), std::move(action), [this] { removeCurrentSnackBar(); },
        m_window);
    // Placed before it is shown, so that it does not appear at a default position first.
    place();
    m_view->show();
    m_view->raise();
    // Dialogs and sheets stay above notices.
    if (auto *host = QvOverlayHost::of(m_window); host != nullptr && host->isVisible()) {
        // The raise above put the notice over the overlay host as well, so the host has to come up
        // again.
        host->raise();
    }
    // The time runs from the showing, so waiting in the queue does not shorten it.
    m_timeout = m_clock.startTimer(request.duration, [this] { removeCurrentSnackBar(); });
}

void QvScaffoldMessenger::place()
{
    if (m_view.isNull()) {
        return;
    }
    const QSize window = m_window->size();
    const int width = QvSnackBarView::widthFor(window);
    // The height depends on the width, so the width is settled first.
    const int height = m_view->heightForWidth(width);
    int floor = window.height();
    // The notice floats above a visible bottom bar of the same window: with a window 800 high and
    // a bar starting at 740, the floor is 740. mapTo() needs the window to be an ancestor of the
    // bar, which the last condition ensures.
    if (m_bottomBar && m_bottomBar->isVisible() && m_bottomBar->window() == m_window) {
        floor = qMin(floor, m_bottomBar->mapTo(m_window, QPoint(0, 0)).y());
    }
    m_view->setGeometry((window.width() - width) / 2,
                        floor - QvSnackBarView::kFloatingMargin - height, width, height);
}

void QvScaffoldMessenger::setBottomBar(QWidget *bar)
{
    m_bottomBar = bar;
    place();
}

bool QvScaffoldMessenger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        place();
    }
    // The resize is only observed here; the window still handles it itself.
    return QObject::eventFilter(watched, event);
}

void QvSnackBar::showSnackBar(QPointer<QWidget> context, QvSnackBarRequest request)
{
    // The messenger is looked up when the posted call runs. If `context` is destroyed before that,
    // its QPointer is null, of() returns null and the request is dropped.
    core::postToEventLoop([context, request = std::move(request)]() mutable {
        if (auto *messenger = QvScaffoldMessenger::of(context)) {
            messenger->enqueue(std::move(request));
        }
    });
}

void QvSnackBar::removeCurrentSnackBar(const QWidget *context)
{
    if (auto *messenger = QvScaffoldMessenger::of(context)) {
        messenger->removeCurrentSnackBar();
    }
}

} // namespace orbilume::presentation
