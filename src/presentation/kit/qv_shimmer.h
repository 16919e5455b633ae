#pragma once

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace orbilume::presentation {

/// The one way a part of the screen shows that it is loading: its child is
/// dimmed to the inactive opacity and no input reaches it (it is disabled,
/// so Tab skips its controls). With `ignorePointer` the child keeps its full
/// opacity but is just as inert. The child keeps its layout either way.
class QvShimmer : public QWidget
{
    Q_OBJECT

public:
    explicit QvShimmer(QWidget *child, bool isLoading = false, bool ignorePointer = false,
                       QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    bool isLoading() const { return m_isLoading; }
    void setLoading(bool isLoading);
    void setIgnorePointer(bool ignorePointer);
    /// The opacity the child is drawn at.
    qreal childOpacity() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void apply();
    bool blocksPointer() const { return m_isLoading || m_ignorePointer; }

    QPointer<QWidget> m_child;
    QGraphicsOpacityEffect *m_effect;
    bool m_isLoading;
    bool m_ignorePointer;
};

} // namespace orbilume::presentation
