#pragma once

#include "presentation/kit/overlays/qv_route.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <any>

namespace orbilume::presentation {

/// A page shown as a full-window dialog over the session: it covers the
/// whole window, a press cannot miss it, and back navigation ends it
/// without a result; the page ends it with one (`QvOverlayHost::popRouteOf`).
class QvPageRoute : public QvRoute
{
    Q_OBJECT

public:
    explicit QvPageRoute(QWidget *page, QWidget *parent = nullptr);

    /// Shows `page` over `context`'s window and returns what it ends with.
    static QCoro::Task<std::any> show(QPointer<QWidget> context, QWidget *page);

protected:
    QRect panelGeometry(QRect area) const override { return area; }
};

} // namespace orbilume::presentation
