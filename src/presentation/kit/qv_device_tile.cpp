/*
 * Reduces a physical device to a DeviceTileType and draws that type as a 41 px square. The
 * QvDeviceTile constructor calls deviceTileTypeOf and hands the result to its base, which picks a
 * pictogram or initials, wraps the square in a QvShimmer and keeps the tap callback. The mouse
 * handlers work only from that stored callback, so an empty one makes the tile inert.
 */
#include "qv_device_tile.h"

#include "qv_shimmer.h"
#include "qv_status_badge.h"
#include "qv_tile.h"
#include "theme_manager.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/control_callback.h"

#include <QMouseEvent>

namespace orbilume::presentation {

namespace {

DeviceTileType lightTypeOf(domain::LightType type)
{
    switch (type) {
    case domain::LightType::onOffLight: return DeviceTileType::onofflight;
    case domain::LightType::dimmableLight: return DeviceTileType::dimmablelight;
    case domain::LightType::tunableWhiteLight: return DeviceTileType::activelight;
    case domain::LightType::emergencyLight: return DeviceTileType::emergencylight;
    default: return DeviceTileType::unknown;
    }
}

} // namespace

DeviceTileType deviceTileTypeOf(const std::optional<domain::AnyPhysicalDevice> &device,
                                const core::OrderedSet<domain::AnyLogicalDevice> &logicalLights)
{
    if (!device) {
        return DeviceTileType::unknown;
    }
    // Tested before the switch on type(), so a virtual light gets its kind without any lookup in
    // `logicalLights`.
    if (device->is<domain::VirtualLight>()) {
        return DeviceTileType::activelight;
    }
    switch ((*device)->type()) {
    case domain::DeviceType::basicSensor: return DeviceTileType::sensor;
    case domain::DeviceType::basicSwitch: return DeviceTileType::sw;
    case domain::DeviceType::light: break;
    }
    // The order of `logicalLights` decides, not the order of the device's own ids: a device
    // listing a and b, with lights in the order b, a, takes the type of b. The search ends at that
    // match even when it is not a Light, which gives unknown.
    for (const domain::AnyLogicalDevice &logical : logicalLights) {
        if ((*device)->logicalDeviceIds().contains(logical.id())) {
            const auto *light = logical.as<domain::Light>();
            return light ? lightTypeOf(light->type()) : DeviceTileType::unknown;
        }
    }
    return DeviceTileType::unknown;
}

QvLightDeviceTile::QvLightDeviceTile(DeviceTileType type, Options options,
                                     const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_isSelected(options.isSelected)
    , m_onTapped(options.loading ? std::function<void()>() : std::move(options.onTapped))
{
    setObjectName(QStringLiteral("QvLightDeviceTile"));
    std::optional<AppIcons> icon;
    QString text = QStringLiteral(" ");
    switch (m_type) {
    case DeviceTileType::sensor: icon = AppIcons::sensor; break;
    case DeviceTileType::sw: icon = AppIcons::button; break;
    case DeviceTileType::onofflight:
        text = texts.simple_text_constant_onoff_light_initials();
        break;
    case DeviceTileType::dimmablelight:
        text = texts.simple_text_constant_dimmable_light_initials();
        break;
    case DeviceTileType::emergencylight:
        text = texts.simple_text_constant_emergency_light_initials();
        break;
    case DeviceTileType::activelight:
        text = texts.simple_text_constant_wwcw_light_initials();
        break;
    case DeviceTileType::unknown: break;
    }
    auto *square = new QvTileIcon(icon, text, m_isSelected);
    auto *shimmer = new QvShimmer(square, options.loading, false, this);
    shimmer->setGeometry(0, 0, 41, 41);
    setFixedSize(41, 41);
    // The callback was dropped on construction if the tile is loading, so this one test covers
    // both a loading tile and one without an action.
    if (m_onTapped) {
        setCursor(Qt::PointingHandCursor);
    }
}

void QvLightDeviceTile::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes this widget receive the matching release, and keeps the press from
    // reaching the parent even when the tile is inert.
    event->accept();
}

void QvLightDeviceTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the square cancels the tap: (40, 40) still counts, (41, 10) does not.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTapped) {
        callControlCallback(this, [this] { m_onTapped(); });
    }
}

QvDeviceTile::QvDeviceTile(std::optional<domain::AnyPhysicalDevice> device, Options options,
                           const l10n::AppLocalizations &texts, QWidget *parent)
    : QvLightDeviceTile(deviceTileTypeOf(device, options.logicalLights),
                        {.isSelected = options.isSelected,
                         .loading = options.loading,
                         .onTapped = std::move(options.onTapped)},
                        texts, parent)
{
    setObjectName(device ? QStringLiteral("DeviceTile_") + device->id()
                         : QStringLiteral("DeviceTileLoading"));
    if (options.showErrorBadge) {
        // The red "!" at the top right.
        auto *badge = new QvStatusBadge(qvTheme().colorScheme.error, QStringLiteral("!"), this);
        badge->setObjectName(QStringLiteral("DeviceTileErrorBadge"));
        // The badge lies over the tile's corner and would otherwise take the clicks made there.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The base constructor has already fixed the width at 41, so a badge 16 px wide would land
        // at x = 25.
        badge->move(width() - badge->width(), 0);
    }
}

} // namespace orbilume::presentation
