#pragma once

#include "presentation/kit/app_icons.h"

#include <QWidget>

namespace orbilume::presentation {

/// The caption of a dashboard section: its icon and title.
class DashboardItemCaption : public QWidget
{
    Q_OBJECT

public:
    DashboardItemCaption(AppIcons icon, const QString &title, QWidget *parent = nullptr);
};

/// The frame of a dashboard section: the caption above the content.
class DashboardItem : public QWidget
{
    Q_OBJECT

public:
    DashboardItem(const QString &title, AppIcons icon, QWidget *content, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
