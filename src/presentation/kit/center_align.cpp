#include "presentation/kit/center_align.h"

#include <QHBoxLayout>

namespace orbilume::presentation {

namespace {

/// Wraps `child` in an alignment box on `box`, vertically centred.
void alignChild(QWidget *box, QWidget *child, Qt::Alignment horizontal)
{
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child, 0, horizontal | Qt::AlignVCenter);
}

} // namespace

CenterLeft::CenterLeft(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    alignChild(this, child, Qt::AlignLeft);
}

CenterRight::CenterRight(QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    alignChild(this, child, Qt::AlignRight);
}

} // namespace orbilume::presentation
