#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace orbilume::presentation {

/// Fades a tab change over 400 ms with an ease curve: a picture of the tab
/// that was shown lies over the new one ("SessionTabFade") and fades out. It
/// takes no input, so the new tab is live from the first frame.
class TabCrossFade : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDuration = 400;

    /// Fades over `covered`, a sibling of this widget.
    explicit TabCrossFade(QWidget *covered, QWidget *parent);

    /// Starts a fade from `previous` (a picture of what `covered` showed).
    void start(QPixmap previous);
    /// Ends a running fade at once.
    void finish();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_covered;
    QPixmap m_previous;
    QVariantAnimation *m_fade;
};

} // namespace orbilume::presentation
