/*
 * Draws one sensor device as a framed tile and reports taps and optics choices through the
 * callbacks in its options. The constructor builds everything from those options, and no method
 * changes them later, so a new selection or loading state needs a new tile. The tile does not mark
 * itself chosen on a tap: it only calls back, and its owner decides what to show next. The frame
 * is painted by the tile itself around the shimmer that holds the content.
 */
#include "sensor_selection_tile.h"

#include "l10n/app_localizations.h"
#include "presentation/inputs/inputs_presentation.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_radio_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::LightSensorType;

namespace {

// Keeps what follows the first dot of the type's text, so a text ending in ".spot" gives
// "SensorOptics_spot". A text without a dot would leave the bare prefix, and the radio buttons'
// names would no longer differ.
QString keyOf(LightSensorType type)
{
    return QStringLiteral("SensorOptics_") + domain::toString(type).section(u'.', 1);
}

} // namespace

QString SensorSelectionTile::opticsText(LightSensorType type, const l10n::AppLocalizations &texts)
{
    switch (type) {
    case LightSensorType::spot: return texts.simple_text_constant_sensor_spot();
    case LightSensorType::diffuse: return texts.simple_text_constant_sensor_diffuse();
    case LightSensorType::normal: return {};
    }
    // Reached only by a value outside the three enumerators. Leaving out a default case lets the
    // compiler warn when a new enumerator is not handled above.
    return {};
}

// The device must be set, as it is dereferenced without a check. Sizes are multiplied by the kit's
// scale and rounded: at 1.25 a gap of 12 becomes 15.
SensorSelectionTile::SensorSelectionTile(Options options, const l10n::AppLocalizations &texts,
                                         QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    // The stretches that centre the names would otherwise let a lone tile
    // grow into the free height of a tall list.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const qreal scale = Insets::scale();
    const int gap12 = qRound(12 * scale);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(gap12, gap12, gap12, gap12);
    top->setSpacing(gap12);
    // The product's photo, or the pictogram of its kind when it has none.
    QWidget *picture = InputsPresentation(texts).sensorSelectionImageForDevice(*m_options.device);
    picture->setObjectName(QStringLiteral("SensorSelectionTileImage"));
    top->addWidget(picture, 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setContentsMargins(qRound(8 * scale), 0, qRound(8 * scale), 0);
    names->setSpacing(qRound(8 * scale));
    names->addStretch();
    auto *title =
        new QvLabel(m_options.device->productDescription(), qvTheme().texts.listEntryEmphasis);
    title->setMaxLines(1);
    title->setObjectName(QStringLiteral("SensorSelectionTileTitle"));
    names->addWidget(title);
    const std::optional<QString> &description = m_options.device->userDescription();
    // An unset and an empty description count alike: both show the placeholder text in the hint
    // colour.
    const bool hasDescription = description && !description->isEmpty();
    QvTextStyle subtitleStyle = qvTheme().texts.listEntry;
    if (!hasDescription) {
        subtitleStyle.color = qvTheme().hintColor;
    }
    auto *subtitle = new QvLabel(hasDescription ? *description
                                                : texts.simple_text_constant_optional_description(),
                                 subtitleStyle);
    subtitle->setScaleDown(true);
    subtitle->setMaxLines(1);
    subtitle->setObjectName(QStringLiteral("SensorSelectionTileSubtitle"));
    names->addWidget(subtitle);
    names->addStretch();
    top->addLayout(names, 1);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(top);
    // Optics are offered only where there is something to choose: a selected device with a spot
    // and a diffuse sensor gets two radio buttons, one with a single sensor gets none, and an
    // unselected one gets none either.
    if (m_options.isSelected && m_options.lightSensors.size() >= 2) {
        auto *optics = new QWidget;
        auto *opticsColumn = new QVBoxLayout(optics);
        const int inset = qRound(16 * scale);
        opticsColumn->setContentsMargins(inset, 0, inset, qRound(8 * scale));
        opticsColumn->addWidget(qvDivider());
        // Copied so that the radio buttons' callbacks own what they call and do not reach back
        // into the tile.
        const auto onChanged = m_options.onOpticsChanged;
        for (const domain::LightSensor &sensor : m_options.lightSensors) {
            auto *radio = new QvRadioButton<LightSensorType>(
                sensor.lightSensorType(), m_options.optics,
                opticsText(sensor.lightSensorType(), texts), [onChanged](LightSensorType type) {
                    if (onChanged) {
                        onChanged(type);
                    }
                });
            radio->setObjectName(keyOf(sensor.lightSensorType()));
            opticsColumn->addWidget(radio);
        }
        column->addWidget(optics);
    }
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(2, 2, 2, 2);
    m_shimmer = new QvShimmer(content, m_options.isLoading);
    frame->addWidget(m_shimmer);
    setCursor(m_options.isLoading ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // A repaint is enough for the frame, because paintEvent reads its colours from the theme each
    // time. The empty qOverload picks the update without arguments.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void SensorSelectionTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The frame fades with the content while loading.
    painter.setOpacity(m_shimmer->childOpacity());
    const auto &theme = qvTheme();
    painter.setPen(
        QPen(m_options.isSelected ? theme.primaryColor : theme.unselectedWidgetColor, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Corners::smBorderCircular,
                            Corners::smBorderCircular);
}

// A release outside the tile does nothing, so a press can be abandoned by moving off it. The
// callback comes last because a tap can make the owning list rebuild its tiles; nothing here may
// use the tile after it.
void SensorSelectionTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && !m_options.isLoading && m_options.onTap) {
        m_options.onTap();
    }
}

} // namespace orbilume::presentation
