#pragma once

#include "domain/devices/basic_switch.h"
#include "domain/devices/physical_device.h"
#include "domain/orbilume_system/orbilume.h"

#include <optional>

class QWidget;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The pictures of input devices and the names of their inputs as the
/// installer reads them: the raw gateway names of sensor functions and of
/// the inputs of the "OrbiLume DALI KT7" coupler become localised texts.
class InputsPresentation
{
public:
    /// `gatewayVariant`: the connected gateway's, whose photo stands for its
    /// own inputs.
    explicit InputsPresentation(const l10n::AppLocalizations &texts,
                                std::optional<domain::OrbilumeFeature> gatewayVariant = {});

    /// 190 x 190, for the input details page.
    QWidget *detailsPageImageForDevice(const domain::PhysicalDevice &device) const;
    /// 70 x 70, for the pushbutton and sensor tiles.
    QWidget *overviewPageImageForDevice(const domain::PhysicalDevice &device) const;
    /// 100 x 100, for the sensor selection of threshold switches.
    QWidget *sensorSelectionImageForDevice(const domain::PhysicalDevice &device) const;
    /// The picture of `device` at `size` (a tile icon when there is no photo).
    QWidget *imageForDevice(const domain::PhysicalDevice &device, int size) const;
    /// The resource of the device's photo: the gateway's own for an internal
    /// device, else the catalogue's for its product id; none without one.
    std::optional<QString> photoPath(const domain::PhysicalDevice &device) const;

    QString createInputDeviceName(const domain::LogicalDevice &device) const;
    QString basicSensorName(const domain::LogicalDevice &sensor) const;
    QString createSwitchName(const domain::BasicSwitch &pushbutton) const;
    /// "Input n + 1 (Terminal n + 4)" for a coupler name ending in
    /// ";Instance n"; a name whose tail is no number stays as it is.
    QString createInputDescriptionForKT7(const QString &name) const;

private:
    const l10n::AppLocalizations &m_texts;
    std::optional<domain::OrbilumeFeature> m_gatewayVariant;
};

/// The product line of an input device on tiles and as page title.
struct InputProductDescription
{
    static QString getProductDescriptionForUI(const l10n::AppLocalizations &texts,
                                              const domain::PhysicalDevice *device, bool isSwitch);
};

} // namespace orbilume::presentation
