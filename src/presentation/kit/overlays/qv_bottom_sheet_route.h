#pragma once

#include "qv_route.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace orbilume::presentation {

class QvBottomSheet;

/// The route of a modal bottom sheet: the sheet along the bottom edge at
/// its own height over the full width; a press above it closes it.
class QvBottomSheetRoute : public QvRoute
{
    Q_OBJECT

public:
    explicit QvBottomSheetRoute(QvBottomSheet *sheet, QWidget *parent = nullptr);

    /// Shows `sheet` over `context`'s window and waits until it closes.
    static QCoro::Task<> show(QPointer<QWidget> context, QvBottomSheet *sheet);

protected:
    QRect panelGeometry(QRect area) const override;
};

} // namespace orbilume::presentation
