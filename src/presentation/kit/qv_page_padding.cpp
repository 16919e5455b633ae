/*
 * Attaches a small helper object to a widget and recomputes its layout margins on resize and show.
 * The helper is a child of the widget, so it lives exactly as long as the widget can send it
 * events. Call keepPagePadding once per widget: a second call adds another helper that writes the
 * same margins.
 */
#include "presentation/kit/qv_page_padding.h"

#include "presentation/kit/qv_responsive.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace orbilume::presentation {

namespace {

class PagePaddingFollower : public QObject
{
public:
    PagePaddingFollower(QWidget *widget, QMargins extra, bool sidesOnly)
        : QObject(widget)
        , m_widget(widget)
        , m_extra(extra)
        , m_sidesOnly(sidesOnly)
    {
        widget->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget
            && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            apply();
        }
        // The filter only listens; returning false lets the widget handle the event as usual.
        return false;
    }

private:
    void apply()
    {
        QLayout *layout = m_widget->layout();
        // Without a layout nothing is set, but a later resize or show tries again, so the layout
        // may be installed afterwards.
        if (layout == nullptr) {
            return;
        }
        QMargins padding =
            QvResponsive::pageContainerPadding(QvResponsive::hostWindowSize(m_widget));
        if (m_sidesOnly) {
            padding.setTop(0);
            padding.setBottom(0);
        }
        const QMargins margins = padding + m_extra;
        // New margins cause a new layout pass, which may bring another resize; equal margins end
        // the round here.
        if (layout->contentsMargins() != margins) {
            layout->setContentsMargins(margins);
        }
    }

    QWidget *m_widget;
    QMargins m_extra;
    bool m_sidesOnly;
};

} // namespace

void keepPagePadding(QWidget *widget, QMargins extra, bool sidesOnly)
{
    new PagePaddingFollower(widget, extra, sidesOnly);
}

} // namespace orbilume::presentation
