/*
 * Builds a sensor's tile once from its options and turns a left click on it into the tap callback.
 * The constructor stacks a title row with two marks, a divider and a body row with picture and
 * description, then wraps them in a tile and a shimmer. Nothing here updates them afterwards, so a
 * changed sensor needs a new tile. The stored callback alone decides whether the tile reacts.
 */
#include "sensor_tile.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_divider.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/widget_utils.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orbilume::presentation {

// A loading tile stores an empty callback whatever the caller passed, which takes away both the
// hand cursor and the tap.
SensorTile::SensorTile(Options options, const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_onTap(options.loading ? std::function<void()>() : std::move(options.onTap))
{
    const auto &theme = qvTheme();
    const QColor dimmed = theme.colors.muted;
    const int gap = Insets::px(Insets::med());
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    auto *title = new QvLabel(options.title, theme.texts.tileTitle);
    title->setMaxLines(1);
    title->setScaleDown(true);
    title->setObjectName(QStringLiteral("SensorTileTitle"));
    header->addWidget(title, 1);
    header->addSpacing(gap);
    // Both marks are built in either state and differ only in colour and object name, so the title
    // keeps its room whatever the sensor reports.
    auto *linked =
        new QvAppIcon(AppIcons::groups, 16, options.hasGroups ? theme.primaryColor : dimmed);
    linked->setObjectName(options.hasGroups ? QStringLiteral("SensorTileAssignedIcon")
                                            : QStringLiteral("SensorTileUnassignedIcon"));
    header->addWidget(linked);
    header->addSpacing(gap);
    auto *motion =
        new QvAppIcon(AppIcons::presence, 16, options.activity ? theme.colors.success : dimmed);
    motion->setObjectName(options.activity ? QStringLiteral("SensorTileActivityMark")
                                           : QStringLiteral("SensorTileInactivityMark"));
    header->addWidget(motion);
    column->addLayout(header);
    column->addSpacing(gap);
    column->addWidget(qvDivider());
    column->addSpacing(gap);

    auto *body = new QHBoxLayout;
    if (options.image != nullptr) {
        body->addWidget(options.image, 0, Qt::AlignVCenter);
        body->addSpacing(gap);
    }
    // A missing and an empty description are treated alike: both give the dimmed placeholder text.
    const bool described = options.userDescription && !options.userDescription->isEmpty();
    auto *description = new QvLabel(
        described ? *options.userDescription : texts.simple_text_constant_optional_description(),
        described ? theme.texts.tileDetail : theme.texts.tileDetail.withColor(dimmed));
    description->setMaxLines(2);
    body->addWidget(description, 1, Qt::AlignVCenter);
    column->addLayout(body, 1);

    auto *tile = new QvTile(content, options.isSelected, true);
    // The column fills the tile's width.
    tile->layout()->setAlignment(content, Qt::Alignment());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QvShimmer(tile, options.loading));
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
    }
}

void SensorTile::mousePressEvent(QMouseEvent *event)
{
    // Accepting keeps the press from passing on to the parent widget, as QWidget's own handler
    // would let it.
    event->accept();
}

void SensorTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the tile does not count, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap) {
        m_onTap();
    }
}

} // namespace orbilume::presentation
