/*
 * Carries page requests and completed switches as one state. A request emits willNavigate, and the
 * menu bar answers with didNavigate through setCurrentPageId. Data travels with both until
 * clearData replaces it.
 */
#include "menubar_navigation_cubit.h"

namespace orbilume::application {

QString menubarPageIdName(MenubarPageId pageId)
{
    switch (pageId) {
    case MenubarPageId::dashboard: return QStringLiteral("dashboard");
    case MenubarPageId::structure: return QStringLiteral("structure");
    case MenubarPageId::devices: return QStringLiteral("devices");
    case MenubarPageId::inputs: return QStringLiteral("inputs");
    case MenubarPageId::scenes: return QStringLiteral("scenes");
    case MenubarPageId::automation: return QStringLiteral("automation");
    case MenubarPageId::more: return QStringLiteral("more");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}

QString MenubarNavigationState::toString() const
{
    const QString shownData = data.isNull() ? QStringLiteral("null") : data.toString();
    // One arg call fills all three places in a single pass, so a "%1" inside the data is not
    // expanded.
    return QStringLiteral("MenubarNavigationState.%1(pageId: MenubarPageId.%2, data: %3)")
        .arg(kind == Kind::willNavigate ? QStringLiteral("willNavigate")
                                        : QStringLiteral("didNavigate"),
             menubarPageIdName(pageId), shownData);
}

MenubarNavigationCubit::MenubarNavigationCubit()
    : StateHolder(MenubarNavigationState::didNavigate(MenubarPageId::dashboard, QVariant(false)))
{}

void MenubarNavigationCubit::navigateToPage(MenubarPageId pageId, QVariant data)
{
    emit(MenubarNavigationState::willNavigate(pageId, std::move(data)));
}

// Keeps the data of the current state, so the page can still read what the request brought.
void MenubarNavigationCubit::setCurrentPageId(MenubarPageId pageId)
{
    setCurrentPageId(pageId, state().data);
}

void MenubarNavigationCubit::setCurrentPageId(MenubarPageId pageId, QVariant data)
{
    emit(MenubarNavigationState::didNavigate(pageId, std::move(data)));
}

// Keeps kind and page; `false` marks nothing pending, unlike the null of a request without data.
void MenubarNavigationCubit::clearData()
{
    emit(state().copyWith(std::nullopt, QVariant(false)));
}

} // namespace orbilume::application
