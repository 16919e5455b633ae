#include "presentation/kit/qv_device_tile.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

constexpr int kBadgeSize = 16;

std::optional<AppIcons> iconOf(DeviceTileType type)
{
    switch (type) {
    case DeviceTileType::sensor: return AppIcons::sensor;
    case DeviceTileType::sw: return AppIcons::button;
    default: return std::nullopt;
    }
}

QString initialsOf(DeviceTileType type, const l10n::AppLocalizations &texts)
{
    switch (type) {
    case DeviceTileType::onofflight: return texts.simple_text_constant_onoff_light_initials();
    case DeviceTileType::dimmablelight: return texts.simple_text_constant_dimmable_light_initials();
    case DeviceTileType::emergencylight:
        return texts.simple_text_constant_emergency_light_initials();
    case DeviceTileType::activelight: return texts.simple_text_constant_wwcw_light_initials();
    case DeviceTileType::unknown: return QStringLiteral(" ");
    case DeviceTileType::sensor:
    case DeviceTileType::sw: break;
    }
    return {};
}

/// The "!" on a red disc, above the tile's icon.
class ErrorBadge : public QWidget
{
public:
    explicit ErrorBadge(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("DeviceTileErrorBadge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(qvTheme().colorScheme.error);
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(Qt::white);
        painter.setFont(qvTheme().texts.infoBubble.font());
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("!"));
    }
};

/// The tile as a button without inner margin: the press goes to `onTapped`.
class TileButton : public QAbstractButton
{
public:
    TileButton(QWidget *icon, bool showErrorBadge)
    {
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(icon);
        if (showErrorBadge) {
            m_badge = new ErrorBadge(this);
            m_badge->raise();
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractButton::resizeEvent(event);
        if (m_badge) {
            m_badge->setGeometry(width() - kBadgeSize, 0, kBadgeSize, kBadgeSize);
        }
    }

    void paintEvent(QPaintEvent *) override {}

private:
    ErrorBadge *m_badge = nullptr;
};

} // namespace

DeviceTileType
deviceTileTypeOf(const std::optional<domain::AnyPhysicalDevice> &device,
                 const std::optional<core::OrderedSet<domain::AnyLogicalDevice>> &logicalLights)
{
    if (!device) {
        return DeviceTileType::unknown;
    }
    if (device->is<domain::VirtualLight>()) {
        return DeviceTileType::activelight;
    }
    switch ((*device)->type()) {
    case domain::DeviceType::basicSensor: return DeviceTileType::sensor;
    case domain::DeviceType::basicSwitch: return DeviceTileType::sw;
    case domain::DeviceType::light: break;
    }
    if (!logicalLights) {
        return DeviceTileType::unknown;
    }
    const core::OrderedSet<QString> &ids = (*device)->logicalDeviceIds();
    for (const domain::AnyLogicalDevice &logical : *logicalLights) {
        if (!ids.contains(logical.id())) {
            continue;
        }
        const auto *light = logical.as<domain::Light>();
        if (light == nullptr) {
            return DeviceTileType::unknown;
        }
        switch (light->type()) {
        case domain::LightType::onOffLight: return DeviceTileType::onofflight;
        case domain::LightType::dimmableLight: return DeviceTileType::dimmablelight;
        case domain::LightType::tunableWhiteLight: return DeviceTileType::activelight;
        case domain::LightType::emergencyLight: return DeviceTileType::emergencylight;
        case domain::LightType::unknownLight: return DeviceTileType::unknown;
        }
    }
    return DeviceTileType::unknown;
}

QvLightDeviceTile::QvLightDeviceTile(DeviceTileType type, const l10n::AppLocalizations &texts,
                                     bool isSelected, bool loading, std::function<void()> onTapped,
                                     QWidget *parent)
    : QvLightDeviceTile(type, texts, isSelected, loading, std::move(onTapped), false, parent)
{}

QvLightDeviceTile::QvLightDeviceTile(DeviceTileType type, const l10n::AppLocalizations &texts,
                                     bool isSelected, bool loading, std::function<void()> onTapped,
                                     bool showErrorBadge, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
{
    setObjectName(QStringLiteral("QvLightDeviceTile"));
    auto *icon = new QvTileIcon(iconOf(type), initialsOf(type, texts), isSelected,
                                QvTileIconStyle::inverted);
    auto *button = new TileButton(icon, showErrorBadge);
    if (onTapped) {
        connect(button, &QAbstractButton::clicked, this, [onTapped] { onTapped(); });
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QvShimmer(button, loading));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QvDeviceTile::QvDeviceTile(Options options, const l10n::AppLocalizations &texts, QWidget *parent)
    : QvLightDeviceTile(deviceTileTypeOf(options.device, options.logicalLights), texts,
                        options.isSelected, options.loading, std::move(options.onTapped),
                        options.showErrorBadge, parent)
{
    setObjectName(QStringLiteral("QvDeviceTile"));
}

} // namespace orbilume::presentation
