#include "qv_page_route.h"

#include "presentation/kit/overlays/qv_overlay_host.h"

namespace orbilume::presentation {

QvPageRoute::QvPageRoute(QWidget *page, QWidget *parent)
    : QvRoute(page, {.barrierDismissible = false, .backDismissible = true}, parent)
{
    setObjectName(QStringLiteral("QvPageRoute"));
}

QCoro::Task<std::any> QvPageRoute::show(QPointer<QWidget> context, QWidget *page)
{
    QvOverlayHost *host = context ? QvOverlayHost::of(context) : nullptr;
    if (host == nullptr) {
        delete page;
        co_return std::any();
    }
    auto ending = host->push(new QvPageRoute(page));
    std::any result = co_await ending;
    co_return result;
}

} // namespace orbilume::presentation
