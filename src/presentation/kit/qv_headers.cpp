#include "presentation/kit/qv_headers.h"

#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/space.h"
#include "presentation/kit/theme_manager.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

QvSideSheetHeader::QvSideSheetHeader(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QvSideSheetHeader"));
    // Its text part fills the width, so the title starts at the sheet's left.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    // The text wraps before the sheet's close control at the right end.
    column->setContentsMargins(0, 0, QvSideSheet::closeControlReach(), 0);
    column->setSpacing(0);
    column->addItem(VSpace::xl());
    auto *label = new QvLabel(title, titleStyle(), this);
    label->setMaxLines(0);
    column->addWidget(label);
    column->addItem(VSpace::sm());
}

QvTextStyle QvSideSheetHeader::titleStyle()
{
    QvTextStyle style = qvTheme().texts.body;
    style.size = 18;
    style.weight = 600;
    return style;
}

QvContextMenuListHeader::QvContextMenuListHeader(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QvContextMenuListHeader"));
    auto *column = new QVBoxLayout(this);
    // The entries' spacing above and below, so the heading keeps off its
    // rule, and short of the sheet's close control.
    const int vertical = Insets::px(Insets::xs());
    column->setContentsMargins(0, vertical, QvSideSheet::closeControlReach(), vertical);
    column->addWidget(new QvLabel(title, qvTheme().texts.menuHeader, this));
}

} // namespace orbilume::presentation
