#pragma once

#include <QWidget>

namespace orbilume::presentation {

/// The tile of a scene group: two equal frames lying on each other, the
/// back one 5 to the right and 5 up, the front one holding `content`
/// centred. Selected frames take the selected border.
class QvStackedTile : public QWidget
{
    Q_OBJECT

public:
    explicit QvStackedTile(QWidget *content, bool isSelected = false, QWidget *parent = nullptr);

    bool isSelected() const { return m_isSelected; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isSelected;
};

} // namespace orbilume::presentation
