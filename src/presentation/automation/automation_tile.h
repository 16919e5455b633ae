#pragma once

#include "presentation/kit/app_icons.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

namespace orbilume::presentation {

class QvToggleSwitch;

/// What a tile of the automation page shows and does.
struct AutomationTileOptions
{
    AppIcons icon;
    QString title;
    int titleLines = 1;
    /// One line under the title; empty: none.
    QString subtitle;
    bool active = false;
    bool isSelected = false;
    std::function<void()> onTap;
    std::function<void()> onLongPress;
    std::function<void(bool)> onToggle;
};

/// A schedule or twilight switch on the automation page: the icon, the name
/// (and a line under it), and the switch at the top right. A press shorter
/// than half a second (or a left click) is a tap, a longer one (or a right
/// click) a long press; the switch works in both modes.
class AutomationTile : public QWidget
{
    Q_OBJECT

public:
    explicit AutomationTile(AutomationTileOptions options, QWidget *parent = nullptr);

    QvToggleSwitch *toggle() const { return m_toggle; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AutomationTileOptions m_options;
    QvToggleSwitch *m_toggle;
    QElapsedTimer m_pressed;
};

} // namespace orbilume::presentation
