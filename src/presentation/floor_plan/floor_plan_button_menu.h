#pragma once

#include <QWidget>

#include <functional>

namespace orbilume::presentation {

class QvIconButton;

/// The floor plan's card of four buttons: labels on and off, a quarter turn
/// to the left and to the right, and fit to the area.
class FloorPlanButtonMenu : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> toggleLabels;
        std::function<void()> rotateLeft;
        std::function<void()> rotateRight;
        std::function<void()> fit;
    };

    explicit FloorPlanButtonMenu(Actions actions, QWidget *parent = nullptr);

    void setLabelsVisible(bool visible);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QvIconButton *m_labels = nullptr;
};

} // namespace orbilume::presentation
