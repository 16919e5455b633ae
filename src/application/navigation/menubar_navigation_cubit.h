#pragma once

#include "core/state_holder.h"

#include <QString>
#include <QVariant>

#include <array>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

/// The pages of the menu bar; the position of a value is the index of its
/// tab in the session root's tabs.
enum class MenubarPageId
{
    dashboard,
    structure,
    devices,
    inputs,
    scenes,
    automation,
    more,
};

inline constexpr std::array<MenubarPageId, 7> kMenubarPageIds{
    MenubarPageId::dashboard, MenubarPageId::structure, MenubarPageId::devices,
    MenubarPageId::inputs,    MenubarPageId::scenes,    MenubarPageId::automation,
    MenubarPageId::more,
};

QString menubarPageIdName(MenubarPageId pageId);

/// A page asked for (`willNavigate`) or switched to (`didNavigate`), with
/// data for the page (`false` when nothing is pending, null for none).
struct MenubarNavigationState
{
    enum class Kind
    {
        willNavigate,
        didNavigate,
    };

    Kind kind = Kind::didNavigate;
    MenubarPageId pageId = MenubarPageId::dashboard;
    QVariant data = QVariant(false);

    static MenubarNavigationState willNavigate(MenubarPageId pageId, QVariant data)
    {
        return {Kind::willNavigate, pageId, std::move(data)};
    }
    static MenubarNavigationState didNavigate(MenubarPageId pageId, QVariant data)
    {
        return {Kind::didNavigate, pageId, std::move(data)};
    }

    MenubarNavigationState copyWith(std::optional<MenubarPageId> newPageId,
                                    std::optional<QVariant> newData) const
    {
        return {kind, newPageId.value_or(pageId), newData.value_or(data)};
    }
    bool operator==(const MenubarNavigationState &) const = default;
    QString toString() const;
};

/// Navigation requests between the menu-bar pages: any part of the session
/// asks for a page, the menu bar switches and reports the switch.
class MenubarNavigationCubit : public core::StateHolder<MenubarNavigationState>
{
public:
    MenubarNavigationCubit();

    void navigateToPage(MenubarPageId pageId, QVariant data = {});
    void setCurrentPageId(MenubarPageId pageId);
    /// Reports a switch with the data of the request it answered, which a
    /// later request may have replaced meanwhile.
    void setCurrentPageId(MenubarPageId pageId, QVariant data);
    void clearData();
};

} // namespace orbilume::application
