#pragma once

#include <QWidget>

#include <functional>

class QFrame;

namespace orbilume::presentation {

/// Calls `onTap` on a left press released inside it, around one child.
class QvTapArea : public QWidget
{
    Q_OBJECT

public:
    QvTapArea(QWidget *child, std::function<void()> onTap, QMargins margins = {},
              QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
};

/// A 1 px line across the width in the theme's divider colour.
QFrame *qvDivider();

} // namespace orbilume::presentation
