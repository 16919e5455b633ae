#pragma once

#include <QWidget>

class QVariantAnimation;

namespace orbilume::presentation {

/// The spinning wheel, centred in the space it is given, in the theme's
/// strong foreground colour. It turns only while shown.
class QvLoadingIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit QvLoadingIndicator(QWidget *parent = nullptr);

    bool isSpinning() const;
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_animation;
};

/// A progress bar filled to `value` (0 to 1): the bar in the scheme's
/// primary colour across the full width of a track in its surface colour,
/// framed in the hint colour so that the track shows on a dialog's surface
/// too, or in the secondary container colour without a frame. An
/// indeterminate bar runs a segment across the track, over and over, while
/// it is shown.
class QvLinearProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    enum class Track
    {
        surface,
        secondaryContainer,
    };

    explicit QvLinearProgressIndicator(qreal value = 0, Track track = Track::surface,
                                       QWidget *parent = nullptr);

    qreal value() const { return m_value; }
    void setValue(qreal value);
    void setIndeterminate(bool indeterminate);
    bool isIndeterminate() const { return m_indeterminate; }
    /// The filled part's rectangle.
    QRectF barRect() const;

    QSize sizeHint() const override { return {200, 4}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal m_value;
    Track m_track;
    bool m_indeterminate = false;
    QVariantAnimation *m_sweep;
};

} // namespace orbilume::presentation
