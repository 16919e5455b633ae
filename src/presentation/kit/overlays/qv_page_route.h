#pragma once

#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_route.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

namespace orbilume::presentation {

/// A page shown as a full-window dialog over the session: it covers the
/// whole window, a press cannot miss it, and back navigation ends it
/// without a result; the page ends it with one (`QvOverlayHost::popRouteOf`).
class QvPageRoute : public QvRoute
{
    Q_OBJECT

public:
    explicit QvPageRoute(QWidget *page, QWidget *parent = nullptr);

    /// Shows `page` over `context`'s window and returns the T it ends with.
    template<typename T>
    static QCoro::Task<std::optional<T>> show(QPointer<QWidget> context, QWidget *page)
    {
        return QvOverlayHost::open<T>(std::move(context), new QvPageRoute(page));
    }

protected:
    QRect panelGeometry(QRect area) const override { return area; }
};

} // namespace orbilume::presentation
