#pragma once

#include "qv_loading_indicator.h"

#include "domain/device_interfaces/device_interface.h"

namespace orbilume::presentation {

/// The progress of a line's bus scan: progress / 100 while the scan runs,
/// empty otherwise.
class BusScanProgressIndicator : public QvLinearProgressIndicator
{
    Q_OBJECT

public:
    explicit BusScanProgressIndicator(const domain::InterfaceScanInformation &scan,
                                      QWidget *parent = nullptr);

    void setScanInformation(const domain::InterfaceScanInformation &scan);
};

} // namespace orbilume::presentation
