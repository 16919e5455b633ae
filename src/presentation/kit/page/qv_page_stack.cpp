/*
 * Finds the page stack around a widget by walking up its parents.
 */
#include "presentation/kit/page/qv_page_stack.h"

#include <QWidget>

namespace orbilume::presentation {

QvPageStack *QvPageStack::of(const QWidget *widget)
{
    for (QWidget *current = widget ? widget->parentWidget() : nullptr; current;
         current = current->parentWidget()) {
        // QvPageStack is no QWidget, so this cast crosses to a sibling base.
        if (auto *stack = dynamic_cast<QvPageStack *>(current)) {
            return stack;
        }
    }
    return nullptr;
}

} // namespace orbilume::presentation
