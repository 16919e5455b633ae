/*
 * Feeds a line's scan state into a progress bar one pixel high.
 */
#include "bus_scan_progress_indicator.h"

namespace orbilume::presentation {

BusScanProgressIndicator::BusScanProgressIndicator(const domain::InterfaceScanInformation &scan,
                                                   QWidget *parent)
    : QvLinearProgressIndicator(0, Track::secondaryContainer, parent)
{
    setObjectName(QStringLiteral("BusScanProgressIndicator"));
    setFixedHeight(1);
    setScanInformation(scan);
}

void BusScanProgressIndicator::setScanInformation(const domain::InterfaceScanInformation &scan)
{
    // Progress is clamped before scaling: 42 gives 0.42 and 130 gives 1.0. An inactive scan shows
    // 0, whatever progress it still carries.
    setValue(scan.active ? qBound(0, scan.progress, 100) / 100.0 : 0.0);
}

} // namespace orbilume::presentation
