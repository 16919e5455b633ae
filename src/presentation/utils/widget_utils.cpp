/*
 * Builds margin-free slot widgets and swaps their content; setSlot works through the slot's
 * layout, so the slot must already have one.
 */
#include "widget_utils.h"

#include <QFrame>
#include <QVBoxLayout>

namespace orbilume::presentation {

QWidget *makeSlot()
{
    auto *slot = new QWidget;
    auto *layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    return slot;
}

void setSlot(QWidget *slot, QWidget *content)
{
    clearLayout(slot->layout());
    if (content != nullptr) {
        slot->layout()->addWidget(content);
    }
}

} // namespace orbilume::presentation
