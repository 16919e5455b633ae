/*
 * Lays out a coupler's picture and texts inside a tile and a shimmer, and floats the activity mark
 * above them. The mark is a direct child of the widget but outside its layout, so it is placed by
 * hand at construction and on each resize. Its own hidden flag is the only record of the active
 * state.
 */
#include "switch_tile.h"

#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orbilume::presentation {

SwitchTile::SwitchTile(Content content, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
    , m_isLoading(content.isLoading)
{
    const auto &theme = qvTheme();
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(int(12 * Insets::scale()));
    if (content.image != nullptr) {
        rowLayout->addWidget(content.image, 0, Qt::AlignVCenter);
    }
    auto *texts = new QWidget;
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(4 * Insets::scale()));
    auto *description = new QvLabel(content.description, theme.texts.tileTitle);
    description->setObjectName(QStringLiteral("SwitchTileDescription"));
    description->setMaxLines(2);
    auto *name = new QvLabel(content.name, theme.texts.tileDetailSecondary);
    name->setObjectName(QStringLiteral("SwitchTileName"));
    name->setMaxLines(2);
    name->setVisible(!content.name.isEmpty());
    // The stretches above and below the labels keep them vertically centred beside the picture.
    column->addStretch();
    column->addWidget(description);
    column->addWidget(name);
    column->addStretch();
    rowLayout->addWidget(texts, 1);

    m_tile = new QvTile(row, content.isSelected, true);
    m_shimmer = new QvShimmer(m_tile, content.isLoading);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shimmer);

    m_mark = new QvAppIcon(AppIcons::button, 16, theme.colors.success, this);
    m_mark->setObjectName(QStringLiteral("SwitchTileActivityMark"));
    m_mark->setVisible(content.isActive);
    placeMark();
}

void SwitchTile::setActive(bool active)
{
    m_mark->setVisible(active);
    m_mark->raise();
}

bool SwitchTile::isActive() const
{
    // isHidden reads the mark's own flag; isVisible would also be false while the tab or another
    // ancestor is hidden.
    return !m_mark->isHidden();
}

void SwitchTile::placeMark()
{
    const int inset = int(4 * Insets::scale());
    // Counts the mark as 16 pixels wide: at a scale of 1 and a tile width of 200 it goes to x 180,
    // y 4.
    m_mark->move(width() - inset - 16, inset);
    m_mark->raise();
}

void SwitchTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeMark();
}

void SwitchTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The callback is stored even for a loading tile, so loading has to be checked here; a release
    // outside the tile is no tap either.
    if (event->button() == Qt::LeftButton && !m_isLoading && rect().contains(event->pos())
        && m_onTap) {
        m_onTap();
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace orbilume::presentation
