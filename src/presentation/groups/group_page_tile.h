#pragma once

#include "core/clock.h"
#include "domain/groups/group.h"

#include <QWidget>

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// A group in the groups tab: its name and on/off switch over the number of
/// its lights. A left press held for half a second on `clock` is a long
/// press, which fires while the button is still down (the release then does
/// nothing more); a shorter one is a tap, and a right click is the desktop's
/// long press. While loading the tile is dimmed and ignores every input.
class GroupPageTile : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onTap;
        std::function<void()> onLongPress;
        std::function<void(bool)> onToggle;
    };

    GroupPageTile(const domain::Group &group, bool isLoading, bool isSelected, Actions actions,
                  const l10n::AppLocalizations &texts, core::Clock &clock,
                  QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fire(const std::function<void()> &action);

    bool m_isLoading;
    Actions m_actions;
    core::Clock &m_clock;
    /// Runs from a left press until the long press fires or the press ends.
    core::Timer m_longPress;
    /// A press began on this tile and has not ended yet.
    bool m_pressed = false;
    /// The left press in progress has already fired its long press.
    bool m_longPressed = false;
};

} // namespace orbilume::presentation
