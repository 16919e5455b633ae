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
/// primary colour on a track in its surface colour. An indeterminate bar
/// runs a segment across the track, over and over, while it is shown.
class QvLinearProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit QvLinearProgressIndicator(qreal value = 0, QWidget *parent = nullptr);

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
    bool m_indeterminate = false;
    QVariantAnimation *m_sweep;
};

} // namespace orbilume::presentation
