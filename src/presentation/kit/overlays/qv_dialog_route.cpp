#include "presentation/kit/overlays/qv_dialog_route.h"

#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_responsive.h"

#include <QKeyEvent>

namespace orbilume::presentation {

QvDialogRoute::QvDialogRoute(QWidget *dialog, Options options, QWidget *parent)
    : QvRoute(dialog, options, parent)
{}

int QvDialogRoute::dialogWidth(QSize window)
{
    if (QvResponsive::isPhone(window)) {
        return window.width() - 2 * Insets::px(Insets::sm());
    }
    return qRound(QvResponsive::getDialogWidth(window));
}

int QvDialogRoute::verticalMargin(QSize window)
{
    return QvResponsive::isPhone(window) ? 0 : 24;
}

QRect QvDialogRoute::panelGeometry(QRect area) const
{
    const int vertical = verticalMargin(area.size());
    const int width = qMin(dialogWidth(area.size()), area.width());
    const int natural = panel()->hasHeightForWidth() ? panel()->heightForWidth(width)
                                                     : panel()->sizeHint().height();
    const int height = qMin(natural, area.height() - 2 * vertical);
    return QRect(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2,
                 width, height);
}

bool QvDialogRoute::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        followContent();
    }
    return QvRoute::event(event);
}

void QvDialogRoute::followContent()
{
    // The dialog grows or shrinks with its content (an error text, a choice).
    // While it is open it keeps its top, so that the field being typed in and
    // the buttons under the pointer do not jump; only a dialog that would no
    // longer fit below that top is centred again.
    QRect placed = panelGeometry(rect());
    const QRect current = panel()->geometry();
    if (panel()->isVisible() && current.isValid() && current.width() == placed.width()
        && current.top() + placed.height() <= rect().height() - verticalMargin(rect().size())) {
        placed.moveTop(current.top());
    }
    panel()->setGeometry(placed);
}

QvButton *QvDialogRoute::primaryAction() const
{
    QvButton *primary = nullptr;
    const auto buttons = panel()->findChildren<QvButton *>();
    for (QvButton *button : buttons) {
        if (!button->isVisibleTo(panel())) {
            continue;
        }
        if (button->objectName() == QLatin1String("QvDialogConfirm")) {
            return button;
        }
        if (qobject_cast<QvFilledButton *>(button) != nullptr
            || qobject_cast<QvTonalButton *>(button) != nullptr) {
            primary = button;
        }
    }
    return primary;
}

void QvDialogRoute::keyPressEvent(QKeyEvent *event)
{
    // Reaches the route only when no control inside took the key (a field
    // that submits on Return keeps it).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        QvButton *primary = primaryAction();
        if (primary != nullptr && primary->isEnabled() && primary->hasAction()
            && !primary->isLoading()) {
            primary->click();
        }
        return;
    }
    QvRoute::keyPressEvent(event);
}

} // namespace orbilume::presentation
