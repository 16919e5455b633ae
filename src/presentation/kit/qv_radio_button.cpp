/*
 * Builds a radio choice from two buttons side by side, a painted mark and a flat button around the
 * label, so that a click on either calls the same callback. A click does not change the mark: the
 * owner has to call setSelected, which also lets it keep a group exclusive. The mark reads its
 * colours while painting, but the label holds a style and is given a new one when the theme
 * changes.
 */
#include "presentation/kit/qv_radio_button.h"

#include "presentation/kit/qv_label.h"
#include "presentation/kit/state_overlay.h"
#include "presentation/kit/theme_manager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

namespace {

// A flat button that holds a label and tints itself while hovered or pressed.
class LabelButton : public QAbstractButton
{
public:
    explicit LabelButton(QvLabel *label)
    {
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 6, 8, 6);
        layout->addWidget(label);
        // The label covers most of the button and would otherwise be the target of the mouse; this
        // way hover and clicks reach the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintStateOverlay(painter, roundedShape(rect(), 6), qvTheme().primaryColor, *this);
    }
    bool event(QEvent *e) override
    {
        // WA_Hover makes Qt send these events; the repaint lets the overlay appear and vanish with
        // the pointer.
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
            update();
        }
        return QAbstractButton::event(e);
    }
};

} // namespace

QvRadioMark::QvRadioMark(bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , m_selected(selected)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void QvRadioMark::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void QvRadioMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QvThemeData &theme = qvTheme();
    QPainterPath halo;
    halo.addEllipse(QRectF(rect()));
    // The state tint fills the whole mark and is painted first, so the ring and dot stay on top of
    // it.
    paintStateOverlay(painter, halo, theme.primaryColor, *this);
    const QPointF centre = QRectF(rect()).center();
    const QColor ring = m_selected ? theme.primaryColor : theme.hintColor;
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    // Radius 9 with a 2 pixel pen covers 8 to 10 from the centre. The dot of radius 5 thus leaves
    // a gap of 3 inside the ring.
    painter.drawEllipse(centre, 9, 9);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.primaryColor);
        painter.drawEllipse(centre, 5, 5);
    }
}

// `choose` must hold a function, as both click handlers call it without a check. Each handler
// keeps its own copy.
QvRadioButtonBase::QvRadioButtonBase(const QString &label, bool selected,
                                     std::function<void()> choose, std::optional<int> labelWidth,
                                     QWidget *parent)
    : QWidget(parent)
    , m_mark(new QvRadioMark(selected))
{
    auto *text = new QvLabel(label, qvTheme().texts.body);
    text->setMaxLines(2);
    if (labelWidth) {
        text->setFixedWidth(*labelWidth);
    }
    m_labelButton = new LabelButton(text);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_mark);
    // With a fixed label width the button takes no extra space. Otherwise it gets the rest of the
    // row, and the left alignment keeps it at its own size, so the empty space beside it does not
    // react to clicks.
    row->addWidget(m_labelButton, labelWidth ? 0 : 1, Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_mark, &QAbstractButton::clicked, this, [choose] { choose(); });
    connect(m_labelButton, &QAbstractButton::clicked, this, [choose] { choose(); });
    // The label is the connection's context, so the connection ends when the label is destroyed.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, text,
            [text] { text->setStyle(qvTheme().texts.body); });
}

void QvRadioButtonBase::setSelected(bool selected)
{
    m_mark->setSelected(selected);
}

} // namespace orbilume::presentation
