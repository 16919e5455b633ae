#pragma once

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

/// The widget's rectangle in global coordinates.
inline QRect getRenderRect(const QWidget &widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

} // namespace orbilume::presentation
