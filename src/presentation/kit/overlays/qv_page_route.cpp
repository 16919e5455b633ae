/*
 * Sets up a route whose panel covers the window and which back navigation can end.
 */
#include "qv_page_route.h"

namespace orbilume::presentation {

QvPageRoute::QvPageRoute(QWidget *page, QWidget *parent)
    : QvRoute(page, {.barrierDismissible = false, .backDismissible = true}, parent)
{
    setObjectName(QStringLiteral("QvPageRoute"));
}

} // namespace orbilume::presentation
