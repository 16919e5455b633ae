#include "presentation/kit/qv_shimmer.h"

#include "application/utils/qv_opacity.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orbilume::presentation {

QvShimmer::QvShimmer(QWidget *child, bool isLoading, bool ignorePointer, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_effect(new QGraphicsOpacityEffect(this))
    , m_isLoading(isLoading)
    , m_ignorePointer(ignorePointer)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    child->setGraphicsEffect(m_effect);
    apply();
}

void QvShimmer::setLoading(bool isLoading)
{
    m_isLoading = isLoading;
    apply();
}

void QvShimmer::setIgnorePointer(bool ignorePointer)
{
    m_ignorePointer = ignorePointer;
    apply();
}

qreal QvShimmer::childOpacity() const
{
    return application::opacityValue(m_isLoading ? application::QvOpacity::inactive
                                                 : application::QvOpacity::active);
}

void QvShimmer::apply()
{
    m_effect->setOpacity(childOpacity());
    // A full opacity draws the child directly, without the effect's buffer.
    m_effect->setEnabled(m_isLoading);
    if (m_child) {
        m_child->setAttribute(Qt::WA_TransparentForMouseEvents, blocksPointer());
        // Inert for the keyboard too: Tab must not reach a blocked control.
        m_child->setEnabled(!blocksPointer());
    }
}

// While blocking, the pointer events the child no longer takes end here.
void QvShimmer::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(blocksPointer());
}
void QvShimmer::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(blocksPointer());
}
void QvShimmer::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->setAccepted(blocksPointer());
}

} // namespace orbilume::presentation
