#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace orbilume::presentation {

/// A filled circle in one colour (a group's colour); a click on it runs
/// the tap action when there is one.
class QvColorDot : public QWidget
{
    Q_OBJECT

public:
    QvColorDot(QColor color, int diameter, std::function<void()> onTap = {},
               QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(QColor color);
    void setTapAction(std::function<void()> onTap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_color;
    std::function<void()> m_onTap;
};

} // namespace orbilume::presentation
