/*
 * Lays out a dashboard section as a column: a caption row of icon and title, a fixed gap, then the
 * content widget that the caller supplies.
 */
#include "dashboard_item.h"

#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/space.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

DashboardItemCaption::DashboardItemCaption(AppIcons icon, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DashboardItemCaption"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Insets::px(Insets::sm()));
    row->addWidget(new QvAppIcon(icon, 20, std::nullopt, this));
    auto *label = new QvLabel(title, qvTheme().texts.dashboardCaption, this);
    label->setObjectName(QStringLiteral("DashboardItemCaptionText"));
    // The stretch gives the label the width that the icon leaves over.
    row->addWidget(label, 1);
}

DashboardItem::DashboardItem(const QString &title, AppIcons icon, QWidget *content, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // With no layout spacing, the VSpace item alone sets the gap between caption and content.
    column->setSpacing(0);
    column->addWidget(new DashboardItemCaption(icon, title, this));
    column->addItem(VSpace::med());
    // Adding the content makes it a child of this widget, which then deletes it.
    column->addWidget(content);
}

} // namespace orbilume::presentation
