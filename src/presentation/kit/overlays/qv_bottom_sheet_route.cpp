/*
 * Shows a bottom sheet as a route on the overlay host of a widget's window, placed along the
 * bottom edge.
 */
#include "qv_bottom_sheet_route.h"

#include "qv_bottom_sheet.h"
#include "qv_overlay_host.h"

namespace orbilume::presentation {

QvBottomSheetRoute::QvBottomSheetRoute(QvBottomSheet *sheet, QWidget *parent)
    : QvRoute(sheet,
              {.barrierDismissible = true,
               .backDismissible = true,
               .barrierColor = QColor::fromRgba(0x52000000)},
              parent)
{}

QRect QvBottomSheetRoute::panelGeometry(QRect area) const
{
    // QvBottomSheet fixes its height, which also sets the minimum read here.
    const int height = qMin(panel()->minimumHeight(), area.height());
    return QRect(area.left(), area.bottom() + 1 - height, area.width(), height);
}

QCoro::Task<> QvBottomSheetRoute::show(QPointer<QWidget> context, QvBottomSheet *sheet)
{
    QvOverlayHost *host = context ? QvOverlayHost::of(context) : nullptr;
    if (host == nullptr) {
        // Without a host nothing takes over the sheet, so it is deleted and the task completes at
        // once.
        delete sheet;
        co_return;
    }
    auto ending = host->push(new QvBottomSheetRoute(sheet));
    co_await ending;
}

} // namespace orbilume::presentation
