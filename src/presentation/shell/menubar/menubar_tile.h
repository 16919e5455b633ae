#pragma once

#include "menubar_configuration.h"

#include <QWidget>

#include <functional>

namespace orbilume::presentation {

class QvLabel;

/// The devices badge: "!" below 1, else the number.
QString menubarBadgeLabel(int badgeNumber);

/// One page of the menu bar: a 2 px mark (red when selected) beside the
/// icon with its title (left orientation) or above them (bottom), white
/// when selected and grey otherwise, with an optional badge ("MenuTileBadge")
/// at the top right. A press calls `onTap` with the tile's index.
class MenubarTile : public QWidget
{
    Q_OBJECT

public:
    MenubarTile(const MenubarItem &item, int index, MenubarOrientation orientation,
                std::function<void(int)> onTap, QWidget *parent = nullptr);

    application::MenubarPageId pageId() const { return m_pageId; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    /// Shows the badge with `badgeNumber`'s label, or hides it.
    void setBadge(bool shown, int badgeNumber);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    application::MenubarPageId m_pageId;
    AppIcons m_icon;
    int m_index;
    MenubarOrientation m_orientation;
    std::function<void(int)> m_onTap;
    bool m_selected = false;
    QvLabel *m_title;
    QvLabel *m_badge;
};

} // namespace orbilume::presentation
