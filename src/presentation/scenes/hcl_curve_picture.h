#pragma once

#include <QPixmap>
#include <QWidget>

namespace orbilume::presentation {

/// The picture of the default HCL curve ("HclCurvePicture"): the colour
/// temperature over the day, warm at night and cold at midday, with the
/// hours below and the kelvin at the side. One image per theme, scaled to
/// the width it is given.
class HclCurvePicture : public QWidget
{
    Q_OBJECT

public:
    explicit HclCurvePicture(QWidget *parent = nullptr);

    /// The image for the current theme.
    static QString asset();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();

    QPixmap m_picture;
};

} // namespace orbilume::presentation
