#include "presentation/kit/qv_headers.h"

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
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addItem(VSpace::xl());
    QvTextStyle style = qvTheme().texts.body;
    style.size = 18;
    style.weight = 600;
    auto *label = new QvLabel(title, style, this);
    label->setMaxLines(0);
    column->addWidget(label);
    column->addItem(VSpace::sm());
}

QvContextMenuListHeader::QvContextMenuListHeader(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QvContextMenuListHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QvLabel(title, qvTheme().texts.menuHeader, this));
}

} // namespace orbilume::presentation
