#pragma once

#include "presentation/kit/app_icons.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

namespace orbilume::presentation {

class QvToggleSwitch;

/// The left part of an automation tile: the icon, the name in at most
/// `titleLines` lines cut with an ellipsis (key "AutomationTileTitle"), one
/// line under it unless `subtitle` is empty, all with a padding of 32
/// (scaled).
class AutomationTileInfo : public QWidget
{
    Q_OBJECT

public:
    AutomationTileInfo(AppIcons icon, const QString &title, int titleLines,
                       const QString &subtitle = {}, QWidget *parent = nullptr);
};

/// A schedule or twilight switch on the automation page: its info at the
/// left and the switch at the top right. A press shorter than half a second
/// (or a left click) is a tap, a longer one (or a right click) a long press;
/// the switch works in both modes.
class AutomationTile : public QWidget
{
    Q_OBJECT

public:
    /// `onToggle` gets the switch's new value.
    AutomationTile(QWidget *info, bool active, bool isSelected, std::function<void()> onTap,
                   std::function<void()> onLongPress, std::function<void(bool)> onToggle,
                   QWidget *parent = nullptr);

    QvToggleSwitch *toggle() const { return m_toggle; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
    std::function<void()> m_onLongPress;
    QvToggleSwitch *m_toggle;
    QElapsedTimer m_pressed;
};

} // namespace orbilume::presentation
