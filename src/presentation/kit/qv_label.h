#pragma once

#include "presentation/kit/qv_text_style.h"

#include <QWidget>

namespace orbilume::presentation {

/// The kit's text: a style with its own line height, at most `maxLines`
/// lines with an ellipsis after the last one, and optionally scaled down
/// (never up) so that its longest line fits the width it is given. The
/// colour comes from the style unless one is set.
class QvLabel : public QWidget
{
    Q_OBJECT

public:
    explicit QvLabel(const QString &text = {}, const QvTextStyle &style = {},
                     QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QvTextStyle style() const { return m_style; }
    void setStyle(const QvTextStyle &style);
    /// Overrides the style's colour (an invalid colour goes back to the style's).
    void setColor(const QColor &color);
    QColor color() const;
    /// 0 means no limit.
    void setMaxLines(int maxLines);
    int maxLines() const { return m_maxLines; }
    void setScaleDown(bool scaleDown);
    void setAlignment(Qt::Alignment alignment);

    /// The lines as laid out at `width` (after the limit and the ellipsis).
    QStringList layoutLines(int width) const;
    /// The font size actually drawn at `width` (smaller than the style's when scaled down).
    qreal effectiveSize(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !m_scaleDown; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QvTextStyle styleAt(int width) const;
    int heightFor(const QvTextStyle &style, int lines) const;
    int naturalWidth() const;

    QString m_text;
    QvTextStyle m_style;
    QColor m_color;
    int m_maxLines = 0;
    bool m_scaleDown = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace orbilume::presentation
