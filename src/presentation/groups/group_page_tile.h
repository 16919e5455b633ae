#pragma once

#include "domain/groups/group.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// A group in the groups tab: its name and on/off switch over the number of
/// its lights. A press shorter than half a second (or a left click) is a
/// tap, a longer one (or a right click) a long press. While loading the
/// tile is dimmed and ignores every input.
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
                  const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_isLoading;
    Actions m_actions;
    QElapsedTimer m_pressed;
};

} // namespace orbilume::presentation
