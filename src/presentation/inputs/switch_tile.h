#pragma once

#include <QWidget>

#include <functional>

namespace orbilume::presentation {

class QvShimmer;
class QvTile;

/// One pushbutton coupler of the pushbuttons tab: its picture beside the
/// product line and the name, the green mark ("SwitchTileActivityMark")
/// while one of its buttons is pressed; dimmed and inert while loading.
class SwitchTile : public QWidget
{
    Q_OBJECT

public:
    struct Content
    {
        QWidget *image = nullptr;
        QString description;
        QString name;
        bool isSelected = false;
        bool isLoading = false;
        bool isActive = false;
    };

    SwitchTile(Content content, std::function<void()> onTap, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeMark();

    std::function<void()> m_onTap;
    bool m_isLoading;
    QvShimmer *m_shimmer;
    QvTile *m_tile;
    QWidget *m_mark;
};

} // namespace orbilume::presentation
