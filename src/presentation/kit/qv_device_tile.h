#pragma once

#include "core/ordered_set.h"
#include "domain/devices/logical_device.h"
#include "domain/devices/physical_device.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// What a device tile shows of its device.
enum class DeviceTileType
{
    onofflight,
    dimmablelight,
    activelight,
    emergencylight,
    sensor,
    sw,
    unknown,
};

/// The kind of a device as a tile shows it: a virtual light is tunable
/// white, a light takes the type of the first of `logicalLights` it
/// provides (unknown without one).
DeviceTileType deviceTileTypeOf(const std::optional<domain::AnyPhysicalDevice> &device,
                                const core::OrderedSet<domain::AnyLogicalDevice> &logicalLights);

/// A device of a known kind as a small square: the sensor or pushbutton
/// pictogram, or the initials of its kind of light, on the success colour
/// when selected. A tile without a tap action cannot be selected; a loading
/// one is dimmed and inert.
class QvLightDeviceTile : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        bool isSelected = false;
        bool loading = false;
        std::function<void()> onTapped = {};
    };

    QvLightDeviceTile(DeviceTileType type, Options options, const l10n::AppLocalizations &texts,
                      QWidget *parent = nullptr);

    DeviceTileType tileType() const { return m_type; }
    bool isSelected() const { return m_isSelected; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    DeviceTileType m_type;
    bool m_isSelected;
    std::function<void()> m_onTapped;
};

/// A device's tile ("DeviceTile_<id>"): the light tile of the device's kind,
/// with the red "!" badge ("DeviceTileErrorBadge") when asked for.
class QvDeviceTile : public QvLightDeviceTile
{
    Q_OBJECT

public:
    struct Options
    {
        core::OrderedSet<domain::AnyLogicalDevice> logicalLights = {};
        bool isSelected = false;
        bool loading = false;
        std::function<void()> onTapped = {};
        bool showErrorBadge = false;
    };

    QvDeviceTile(std::optional<domain::AnyPhysicalDevice> device, Options options,
                 const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
