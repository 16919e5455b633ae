#pragma once

#include "presentation/kit/app_icons.h"

#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <vector>

namespace orbilume::presentation {

/// One entry of a structure entity's menu.
struct StructureMenuEntry
{
    QString objectName;
    QString text;
    AppIcons icon;
    std::function<void()> action;
};

/// The right-hand context menu (key "QvContextMenu"): one section titled
/// `title` with the entries in order. A chosen entry first closes the menu,
/// then runs, and only while `context` still exists.
QCoro::Task<> showStructureContextMenu(QPointer<QWidget> context, QString title,
                                       std::vector<StructureMenuEntry> entries);

} // namespace orbilume::presentation
