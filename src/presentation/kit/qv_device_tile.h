#pragma once

#include "domain/devices/physical_device.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// What a device tile shows.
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

/// The tile type of `device`: its kind, and for a light the light type of
/// the first of `logicalLights` that it provides.
DeviceTileType
deviceTileTypeOf(const std::optional<domain::AnyPhysicalDevice> &device,
                 const std::optional<core::OrderedSet<domain::AnyLogicalDevice>> &logicalLights);

/// A device as a small square (key "QvLightDeviceTile"): the sensor or
/// pushbutton icon, or the initials of the light type, on the success colour
/// when selected; dimmed and inert while loading. A press calls `onTapped`.
class QvLightDeviceTile : public QWidget
{
    Q_OBJECT

public:
    QvLightDeviceTile(DeviceTileType type, const l10n::AppLocalizations &texts,
                      bool isSelected = false, bool loading = false,
                      std::function<void()> onTapped = {}, QWidget *parent = nullptr);

    DeviceTileType type() const { return m_type; }

protected:
    QvLightDeviceTile(DeviceTileType type, const l10n::AppLocalizations &texts, bool isSelected,
                      bool loading, std::function<void()> onTapped, bool showErrorBadge,
                      QWidget *parent);

private:
    DeviceTileType m_type;
};

/// A physical device as a small square (key "QvDeviceTile"), its type taken
/// once from the device; with `showErrorBadge` a "!" badge at the top right
/// ("DeviceTileErrorBadge").
class QvDeviceTile : public QvLightDeviceTile
{
    Q_OBJECT

public:
    struct Options
    {
        std::optional<domain::AnyPhysicalDevice> device = std::nullopt;
        std::optional<core::OrderedSet<domain::AnyLogicalDevice>> logicalLights = std::nullopt;
        bool isSelected = false;
        bool loading = false;
        std::function<void()> onTapped = {};
        bool showErrorBadge = false;
    };

    QvDeviceTile(Options options, const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
