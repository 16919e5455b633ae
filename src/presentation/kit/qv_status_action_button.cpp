/*
 * Shows an info button in one of two forms, picked by whether the window counts as a tablet. The
 * outer widget keeps the text and the callback, while the inner InfoButton is thrown away and made
 * anew when the form changes. Construction, resizing and showing all lead to rebuild(), which does
 * nothing while the form still fits.
 */
#include "presentation/kit/qv_status_action_button.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/state_overlay.h"
#include "presentation/kit/theme_manager.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

namespace {

// The info pictogram, alone or followed by a text in an outlined pill.
class InfoButton : public QAbstractButton
{
public:
    InfoButton(const QString &text, std::function<void()> onPressed)
        : m_onPressed(std::move(onPressed))
    {
        setText(text);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(16);
        const QFontMetrics metrics(font());
        // With text the width is the sum of icon, gap, text and padding: a text 30 wide gives 16 +
        // 6 + 30 + 20 = 72.
        setFixedWidth(text.isEmpty() ? 24 : 16 + 6 + metrics.horizontalAdvance(text) + 20);
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (m_onPressed) {
                callControlCallback(this, [this] { m_onPressed(); });
            }
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor content = qvTheme().primaryColor;
        const QPainterPath shape = roundedShape(rect(), 20, 1);
        if (!text().isEmpty()) {
            painter.strokePath(shape, QPen(qvTheme().colors.tileBorder, 1));
        }
        paintStateOverlay(painter, shape, content, *this);
        // Alone, the 14 wide icon is centred: (24 - 14) / 2 = 5. In the pill it starts at 10 and
        // ends at 24, and the text follows at x + 20 = 30, a gap of 6.
        const int x = text().isEmpty() ? (width() - 14) / 2 : 10;
        painter.drawPixmap(x, 1,
                           QvIconRenderer::instance().pixmap(QvStandardIcon::infoOutline, 14,
                                                             content, devicePixelRatioF()));
        if (!text().isEmpty()) {
            painter.setPen(content);
            painter.drawText(rect().adjusted(x + 20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             text());
        }
    }
    // Entering and leaving repaint the button because its state overlay is painted from the
    // button's current state.
    void enterEvent(QEnterEvent *event) override
    {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    std::function<void()> m_onPressed;
};

} // namespace

QvStatusActionButton::QvStatusActionButton(const l10n::AppLocalizations &texts,
                                           std::function<void()> onPressed, QWidget *parent)
    : QWidget(parent)
    , m_text(texts.simple_text_constant_info())
    , m_onPressed(std::move(onPressed))
{
    setObjectName(QStringLiteral("StatusActionButton"));
    setFixedHeight(16);
    new QHBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

bool QvStatusActionButton::showsText() const
{
    return m_showsText;
}

void QvStatusActionButton::rebuild()
{
    const bool tablet = QvResponsive::isTablet(this);
    // m_content is tested too because m_showsText starts as false: without that test the first
    // call on a non-tablet window would build nothing.
    if (m_content && tablet == m_showsText) {
        return;
    }
    m_showsText = tablet;
    if (m_content) {
        // Hiding takes the old button out of the layout at once. Its deletion waits for the event
        // loop, so a handler of that button still running does not lose its object.
        m_content->hide();
        m_content->deleteLater();
    }
    // The callback is copied, not moved, since a later rebuild needs it again.
    m_content = new InfoButton(tablet ? m_text : QString(), m_onPressed);
    static_cast<QHBoxLayout *>(layout())->addWidget(m_content, 0, Qt::AlignCenter);
}

void QvStatusActionButton::resizeEvent(QResizeEvent *event)
{
    rebuild();
    QWidget::resizeEvent(event);
}

// The constructor may run before the widget stands in its final window, so the form is checked
// again when it is shown.
void QvStatusActionButton::showEvent(QShowEvent *event)
{
    rebuild();
    QWidget::showEvent(event);
}

} // namespace orbilume::presentation
