#pragma once

#include <QWidget>

namespace orbilume::presentation {

/// The picture of the default HCL curve ("HclCurvePicture"): the colour
/// temperature over the day, warm at night and cold at midday, with the
/// hours below and the kelvin at the side; drawn in the theme's colours.
class HclCurvePicture : public QWidget
{
    Q_OBJECT

public:
    /// The curve's points: hour of the day, kelvin (the program's default curve).
    static const std::vector<std::pair<qreal, int>> &points();

    explicit HclCurvePicture(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {600, 220}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orbilume::presentation
