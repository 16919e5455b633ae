/*
 * Lays out a title, an icon and a count in one row of fixed height and paints a thin rounded frame
 * around it. The constructor does all the layout; the static makers only choose icon and number,
 * and those that take a domain object pass its values on to the plain ones. The tile has no
 * setters, so a changed group or scene needs a new tile.
 */
#include "assigned_output_tile.h"

#include "domain/groups/group.h"
#include "domain/scenes/light_scene.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

AssignedOutputTile::AssignedOutputTile(const QString &title, const QString &count, AppIcons icon,
                                       bool isLoading, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AssignedOutputTile"));
    const auto &theme = qvTheme();
    // The row gets a widget of its own because the shimmer wraps a widget. The frame is painted by
    // the tile itself and so lies outside the shimmer.
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(int(24 * Insets::scale()), int(12 * Insets::scale()),
                            int(24 * Insets::scale()), int(12 * Insets::scale()));
    row->setSpacing(0);
    auto *titleLabel = new QvLabel(title, theme.texts.tileTitle);
    titleLabel->setObjectName(QStringLiteral("AssignedOutputTileTitle"));
    titleLabel->setMaxLines(2);
    // Only the title has a stretch, which pushes the icon and the count to the end of the row.
    row->addWidget(titleLabel, 1, Qt::AlignVCenter);
    row->addWidget(new QvAppIcon(icon, 16), 0, Qt::AlignVCenter);
    row->addSpacing(int(12 * Insets::scale()));
    auto *countLabel = new QvLabel(count, theme.texts.tileFooter);
    countLabel->setObjectName(QStringLiteral("AssignedOutputTileCount"));
    row->addWidget(countLabel, 0, Qt::AlignVCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QvShimmer(content, isLoading));
    setFixedHeight(80);
}

// The makers return a tile without a parent; the caller has to put it into a layout or delete it.
AssignedOutputTile *AssignedOutputTile::forGroup(const QString &name, int count, bool isLoading)
{
    return new AssignedOutputTile(name, QString::number(count), AppIcons::light, isLoading);
}

AssignedOutputTile *AssignedOutputTile::forScene(AppIcons icon, const QString &name, int count,
                                                 bool isLoading)
{
    return new AssignedOutputTile(name, QString::number(count), icon, isLoading);
}

AssignedOutputTile *AssignedOutputTile::forScene(const domain::LightScene &scene)
{
    // The type decides which ids are counted: a scene group with three scenes shows 3, any other
    // scene that sets two groups shows 2.
    if (scene.type() == domain::LightSceneType::scenegroup) {
        return forScene(AppIcons::sceneIconDefaultIcon, scene.name().text(),
                        int(scene.sceneIds().size()), false);
    }
    return forScene(AppIcons::groups, scene.name().text(), int(scene.groupIds().size()), false);
}

AssignedOutputTile *AssignedOutputTile::forGroup(const domain::Group &group)
{
    return forGroup(group.name().text(), int(group.lightIds().size()), false);
}

void AssignedOutputTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(qvTheme().colors.dropdownBorder, 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide is centred on its path, so the path is moved in by half a pixel. In a tile 200
    // wide it runs from 0.5 to 199.5 and the line covers 0 to 200, without being cut at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace orbilume::presentation
