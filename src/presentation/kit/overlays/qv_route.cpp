/*
 * Makes a panel modal: the route paints the barrier, places the panel through the subclass's
 * panelGeometry and keeps Tab within its own controls. A press outside the panel and Esc only emit
 * signals here, so ending the route is left to whoever is connected to them. The end goes through
 * end(), which completes m_completion for the awaiting opener and is called by the destructor at
 * the latest.
 */
#include "presentation/kit/overlays/qv_route.h"

#include "core/qv_logger.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace orbilume::presentation {

QvRoute::QvRoute(QWidget *panel, Options options, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_options(options)
{
    setObjectName(QStringLiteral("QvRoute"));
    setFocusPolicy(Qt::StrongFocus);
    // As a child, the panel is deleted with the route, and containing() can climb from its
    // controls up to here.
    m_panel->setParent(this);
    // A press on the panel's own background must not reach the barrier.
    m_panel->setAttribute(Qt::WA_NoMousePropagation);
}

QvRoute::~QvRoute()
{
    // Members are destroyed after this body, so m_completion can still be completed here.
    end();
}

void QvRoute::end()
{
    if (!m_completion.isCompleted()) {
        m_completion.complete();
    }
}

void QvRoute::reportUnawaitedResult(const std::type_info &type) const
{
    // A programming fault: the control and the opener disagree on the type.
    core::QvLogger::instance().logData(
        QStringLiteral("The route %1 was offered a result of type %2 that its opener does not "
                       "await")
            .arg(objectName(), QString::fromLatin1(type.name())),
        core::LogLevel::warning);
}

QvRoute *QvRoute::containing(const QWidget *widget)
{
    // The search starts at `widget` itself, so a route contains itself, and null yields null.
    // parentWidget() also crosses window borders, so a popup parented to a control inside still
    // finds its route.
    for (auto *w = const_cast<QWidget *>(widget); w != nullptr; w = w->parentWidget()) {
        if (auto *route = qobject_cast<QvRoute *>(w)) {
            return route;
        }
    }
    return nullptr;
}

QList<QWidget *> QvRoute::focusableControls() const
{
    QList<QWidget *> controls;
    // The focus chain runs through the route's descendants in tab order.
    for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        // isVisibleTo(this) ignores whether the route itself is shown, so the list is right even
        // before the first show.
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus)) {
            controls.append(w);
        }
    }
    return controls;
}

void QvRoute::focusFirst()
{
    const auto controls = focusableControls();
    if (controls.isEmpty()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto isField = [](QWidget *control) {
        return qobject_cast<QLineEdit *>(control) != nullptr
               || qobject_cast<QAbstractSpinBox *>(control) != nullptr
               || qobject_cast<QTextEdit *>(control) != nullptr
               || qobject_cast<QPlainTextEdit *>(control) != nullptr;
    };
    const auto field = std::find_if(controls.begin(), controls.end(), isField);
    (field != controls.end() ? *field : controls.first())->setFocus(Qt::TabFocusReason);
}

bool QvRoute::focusNextPrevChild(bool next)
{
    // Tab cycles inside the route: the page below is out of reach.
    const auto controls = focusableControls();
    if (controls.isEmpty()) {
        setFocus(Qt::TabFocusReason);
        return true;
    }
    const auto current = controls.indexOf(focusWidget());
    const auto count = controls.size();
    // Adding count - 1 steps back without going negative: with 3 controls, back from 0 gives (0 +
    // 2) % 3 = 2, and forward from 2 gives 0. When none of them has the focus, Tab starts at the
    // first and Shift+Tab at the last.
    const auto target =
        current < 0 ? (next ? 0 : count - 1) : (current + (next ? 1 : count - 1)) % count;
    controls.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void QvRoute::placePanel()
{
    m_panel->setGeometry(panelGeometry(rect()));
}

void QvRoute::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_options.barrierColor);
}

void QvRoute::resizeEvent(QResizeEvent *)
{
    placePanel();
}

void QvRoute::mousePressEvent(QMouseEvent *event)
{
    // An accepted press does not travel on to the parent widget.
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        Q_EMIT barrierPressed();
    }
}

void QvRoute::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Q_EMIT backRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orbilume::presentation
