#pragma once

#include "domain/devices/device_enums.h"
#include "domain/devices/logical_device.h"
#include "domain/devices/physical_device.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvShimmer;

/// One sensor device of the light-sensor selection: its picture, product
/// description and user description in a frame drawn in the primary colour
/// while chosen. A chosen device with several light sensors offers their
/// optics as radio buttons ("SensorOptics_spot", "SensorOptics_diffuse").
class SensorSelectionTile : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        domain::AnyPhysicalDevice device;
        /// The device's light sensors, by name, then id.
        std::vector<domain::LightSensor> lightSensors;
        /// While set the tile is dimmed and inert (the kit's shimmer).
        bool isLoading = false;
        bool isSelected = false;
        domain::LightSensorType optics = domain::LightSensorType::normal;
        std::function<void()> onTap;
        std::function<void(domain::LightSensorType)> onOpticsChanged;
    };

    SensorSelectionTile(Options options, const l10n::AppLocalizations &texts,
                        QWidget *parent = nullptr);

    /// "spot", "diffuse", and the empty text for a plain sensor.
    static QString opticsText(domain::LightSensorType type, const l10n::AppLocalizations &texts);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Options m_options;
    QvShimmer *m_shimmer;
};

} // namespace orbilume::presentation
