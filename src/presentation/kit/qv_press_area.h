#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

namespace orbilume::presentation {

/// A widget that tells a tap from a long press: a press released after
/// half a second, or one with the secondary button (the desktop's long
/// press), is long. Nothing happens while it is disabled or when the
/// pointer is released outside it.
class QvPressArea : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onTap = {};
        std::function<void()> onLongPress = {};
    };

    static constexpr qint64 kLongPressMs = 500;

    explicit QvPressArea(Actions actions, QWidget *parent = nullptr);

    void setPressEnabled(bool enabled);
    bool isPressEnabled() const { return m_enabled; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Actions m_actions;
    bool m_enabled = true;
    QElapsedTimer m_pressed;
};

} // namespace orbilume::presentation
