#pragma once

#include <QFrame>
#include <QLayout>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace orbilume::presentation {

/// Runs the callback once after the current event has been handled and the
/// pending paint done, unless `context` is gone by then.
inline void onBuildDone(QObject *context, std::function<void()> callback)
{
    QTimer::singleShot(0, context, std::move(callback));
}

/// Takes every item out of `layout` (and out of the layouts in it); widgets
/// are deleted later, so that one whose signal led here is not deleted
/// under it.
inline void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

/// A plain widget holding one child, which `setSlot` replaces.
QWidget *makeSlot();
/// Puts `content` (none: nothing) in place of the slot's child.
void setSlot(QWidget *slot, QWidget *content);

/// The widget's rectangle in global coordinates.
inline QRect getRenderRect(const QWidget &widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

} // namespace orbilume::presentation
