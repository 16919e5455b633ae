/*
 * Shared building blocks of the administration pages: the container that fills a page, the action
 * that leaves it and a tile with one button. The app bar and body are made by the caller and
 * handed to build() complete.
 */
#include "admin_page_frame.h"

#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_button.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/shell/stack_router.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

// The pointers to the error dialogs and texts are dereferenced unchecked, so both must be set
// before. `page` must have no layout yet, as Qt refuses a second one.
QvPageContainer *AdminPageFrame::build(QWidget *page, const QString &key, QvAppBar *appBar,
                                       QWidget *body, bool ignoreCommunicationError) const
{
    auto *container = new QvPageContainer(
        QvPageContainerOptions{
            .appBar = appBar,
            .body = new QvScrollArea(body),
            .ignoreCommunicationError = ignoreCommunicationError,
        },
        sources, *errorDialogs, *texts);
    container->setObjectName(key);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    return container;
}

// The router is looked up at the press, so the callback can be made before the page is placed in
// one. Without a router the press does nothing. `page` must still exist then.
std::function<void()> AdminPageFrame::popOf(QWidget *page)
{
    return [page] {
        if (StackRouter *router = StackRouter::of(page)) {
            router->pop();
        }
    };
}

QvInfoTile *AdminPageFrame::actionTile(const QString &title, const QString &text, AppIcons icon,
                                       const QString &buttonKey, const QString &buttonText,
                                       std::function<void()> press)
{
    auto *button = new QvFilledButton(buttonText, std::move(press));
    button->setObjectName(buttonKey);
    return new QvInfoTile(QvInfoTileOptions{
        .title = title,
        .text = text,
        .icon = icon,
        .action = button,
    });
}

} // namespace orbilume::presentation
