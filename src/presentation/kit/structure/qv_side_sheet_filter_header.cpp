/*
 * Puts a title, a close button and a filter entry above a box that holds the structure filter only
 * while it is open. A tap on the entry runs toggleFilter(), which builds a new filter sheet in the
 * box or removes the present one. The visibility of the box is the only record of whether the
 * filter is open, so showing or hiding it elsewhere would change what the next tap does.
 */
#include "qv_side_sheet_filter_header.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_icon_button.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

/// The title row of the filter entry; a press toggles the filter below it.
class FilterEntry : public QWidget
{
public:
    FilterEntry(const QString &text, std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("QvFilterEntry"));
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, Insets::px(Insets::sm()), 0, Insets::px(Insets::sm()));
        row->setSpacing(Insets::px(Insets::med()));
        row->addWidget(new QvAppIcon(AppIcons::filter, 20, qvTheme().primaryColor));
        row->addWidget(new QvLabel(text, qvTheme().texts.body), 1);
    }

    // Appends after the label, whose stretch of 1 takes the spare width, so the arrow ends up at
    // the right edge.
    void setArrow(QWidget *arrow) { layout()->addWidget(arrow); }

protected:
    // Accepting the press keeps it from travelling on to the parent widgets.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

QvSideSheetFilterHeader::QvSideSheetFilterHeader(const QString &title,
                                                 StructureFilterSources filter,
                                                 std::function<void()> onClose,
                                                 std::function<void()> onFocusLost,
                                                 bool showViewToggle, QWidget *parent)
    : QWidget(parent)
    , m_filter(std::move(filter))
    , m_onFocusLost(std::move(onFocusLost))
    , m_showViewToggle(showViewToggle)
    , m_filterBox(new QWidget)
{
    setObjectName(QStringLiteral("QvSideSheetFilterHeader"));
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(new QvSideSheetHeader(title), 1);
    auto *close = new QvIconButton(AppIcons::close, std::move(onClose), 24);
    close->setObjectName(QStringLiteral("SideSheetCloseButton"));
    titleRow->addWidget(close, 0, Qt::AlignTop | Qt::AlignRight);

    // The entry becomes a child of the header through the column layout, so the captured `this`
    // outlives it.
    auto *entry =
        new FilterEntry(m_filter.texts->simple_text_constant_filter(), [this] { toggleFilter(); });
    m_arrow = new QvAppIcon(AppIcons::arrowDown2, 16, qvTheme().primaryColor);
    entry->setArrow(m_arrow);

    auto *boxLayout = new QVBoxLayout(m_filterBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // Qt shows children together with their parent unless they were hidden explicitly, so this
    // call is what keeps the box closed at first.
    m_filterBox->setVisible(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, Insets::px(Insets::med()));
    column->setSpacing(0);
    column->addLayout(titleRow);
    column->addWidget(entry);
    column->addWidget(m_filterBox);
}

bool QvSideSheetFilterHeader::isFilterExpanded() const
{
    // Asks whether the box would show if the header did, so the answer stays right while the
    // header itself is hidden.
    return m_filterBox->isVisibleTo(this);
}

void QvSideSheetFilterHeader::toggleFilter()
{
    if (isFilterExpanded()) {
        m_filterBox->setVisible(false);
        // takeAt() hands the layout item to the caller, so it is deleted here, while the sheet
        // goes once control is back in the event loop. The box must be empty again, or the next
        // opening would put a second sheet beside the first.
        if (QLayoutItem *item = m_filterBox->layout()->takeAt(0)) {
            item->widget()->deleteLater();
            delete item;
        }
        return;
    }
    m_filterBox->layout()->addWidget(
        new QvStructureFilterSideSheet(m_filter, m_showViewToggle, false, false));
    // A window 900 high gives a box of 300. The height is set before showing so that the box opens
    // at its final size.
    m_filterBox->setFixedHeight(QvResponsive::windowSize(this).height() / 3);
    m_filterBox->setVisible(true);
}

void QvSideSheetFilterHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Follows the window while open, and keeps the height current while closed, where a hidden box
    // takes no room in the column.
    m_filterBox->setFixedHeight(QvResponsive::windowSize(this).height() / 3);
}

void QvSideSheetFilterHeader::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Qt also delivers this event when a parent is hidden, so closing the surrounding sheet
    // counts. The callback is optional.
    if (m_onFocusLost) {
        m_onFocusLost();
    }
}

} // namespace orbilume::presentation
