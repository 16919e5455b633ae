/*
 * Shows an import result as an expandable tree in a dialog, either awaited or opened without
 * waiting. The model supplies each row's data through roles and the delegate paints it:
 * sectionRole selects the layout with a title alone, while the other rows get a value and a mark.
 * No widget is made per row, so a long list costs little to open. The opening function runs the
 * awaited one and drops its answer, so both take the same path.
 */
#include "building_structure_status_dialog.h"

#include "building_structure_status_model.h"

#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_bar.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

namespace {

using Model = BuildingStructureStatusModel;

// sizeHint() gives this height for every index. The tree's uniform row heights rely on that: it
// measures one row and takes the result for all.
constexpr int kRowHeight = 44;
constexpr int kStatusDot = 16;

/// A section's title, or a row's title, value and status mark, each above
/// a thin line. On tablet-sized windows the mark is followed by "OK", "Not
/// set" or, for the reason a room was left out, "Left out". The values of
/// all rows, whatever their depth and mark, start at one x.
class StatusRowDelegate : public QStyledItemDelegate
{
public:
    StatusRowDelegate(QString notSet, QString leftOut, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_notSet(std::move(notSet))
        , m_leftOut(std::move(leftOut))
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), kRowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QvThemeData &theme = qvTheme();
        const QRect area = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // bottom() is the last pixel row inside the area (top 88 and height 44 give 131), so the
        // line is not painted over by the next row. It starts at the indented left edge.
        painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1),
                          theme.colors.tileBorder);
        const QColor ink = theme.colors.strongForeground;
        const QString title = index.data(Qt::DisplayRole).toString();
        const int pad = Insets::px(Insets::med());
        if (index.data(Model::sectionRole).toBool()) {
            painter->setFont(QvTextStyles::semiBold16().font());
            painter->setPen(ink);
            const QRect text = area.adjusted(pad / 2, 0, -pad, 0);
            painter->drawText(
                text, Qt::AlignLeft | Qt::AlignVCenter,
                painter->fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
            // The painter is shared by all rows, so this early return needs its own restore() to
            // balance the save() above.
            painter->restore();
            return;
        }
        const QString value = index.data(Model::valueRole).toString();
        const bool leftOut = index.data(Model::leftOutRole).toBool();
        const bool present = !value.isEmpty() && !leftOut;
        const bool tablet = QvResponsive::isTablet(option.widget);
        const QFont font = QvTextStyles::regular14().font();
        painter->setFont(font);
        // Measured with the font the painter has just been given, so the elided texts and the
        // mark's width match what is drawn.
        const QFontMetrics metrics(font);
        const QString ok = QStringLiteral("OK");
        const QString mark = leftOut ? m_leftOut : present ? ok : m_notSet;
        // Every row keeps room for the widest mark, so the columns stay in line.
        const int markWidth = tablet ? pad
                                           + std::max({metrics.horizontalAdvance(ok),
                                                       metrics.horizontalAdvance(m_notSet),
                                                       metrics.horizontalAdvance(m_leftOut)})
                                     : 0;
        // The right end of the dot, counted back from the row's edge. With pad 16, a widest mark
        // of 50 and area.right() 599, markWidth is 66 and right is 517: the dot covers 501 to 516
        // and the mark starts at 532.
        const int right = area.right() - pad - markWidth;
        const QRect dot(right - kStatusDot, area.center().y() - kStatusDot / 2, kStatusDot,
                        kStatusDot);
        // The columns are laid out over the whole width, not the row's
        // indented part: the value column starts at the same x in every row.
        const int textLeft = pad / 2;
        const int textRight = dot.left() - pad;
        // The title column takes two fifths of the text width. With pad 16 and textRight 300,
        // textLeft is 8 and valueLeft is 8 + 116 + 16 = 140. A row indented by 32 starts its title
        // at 40 and has 84 pixels for it, so deeper rows elide their titles sooner while the
        // values stay in line.
        const int valueLeft = textLeft + (textRight - textLeft) * 2 / 5 + pad;
        const int titleLeft = area.left() + pad / 2;
        const QRect titleRect(titleLeft, area.top(), valueLeft - pad - titleLeft, area.height());
        const QRect valueRect(valueLeft, area.top(), textRight - valueLeft, area.height());
        painter->setPen(ink);
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(title, Qt::ElideRight, titleRect.width()));
        painter->setPen(theme.hintColor);
        painter->drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(present ? value : QStringLiteral("-"), Qt::ElideRight,
                                             valueRect.width()));
        // Without a pen the ellipse gets no outline in the hint colour left over from the value
        // text.
        painter->setPen(Qt::NoPen);
        painter->setBrush(present ? QColor(0xFF4CAF50) : QColor(0xFFF44336));
        painter->drawEllipse(dot);
        if (tablet) {
            painter->setPen(ink);
            painter->drawText(QRect(dot.right() + pad, area.top(), markWidth, area.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, mark);
        }
        painter->restore();
    }

private:
    QString m_notSet;
    QString m_leftOut;
};

/// The report's content: a gap, the list (ten parts of the height) and the
/// bar with the close button (two parts). It asks for 500 pixels and gives
/// way in smaller windows.
class StatusContent : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(QWidget::sizeHint().width(), 500); }
    // The lower bound a surrounding layout keeps to: the height may shrink to 160, the width has
    // no minimum of its own.
    QSize minimumSizeHint() const override { return QSize(0, 160); }
};

} // namespace

BuildingStructureStatusDialog::BuildingStructureStatusDialog(
    const l10n::AppLocalizations &texts, std::shared_ptr<const domain::ImportResult> result,
    QWidget *parent)
    : QvBaseDialog({.title = texts.impport_building_structure_status_dialog_title(),
                    .text = texts.impport_building_structure_status_dialog_sub_title(),
                    .shrinkWrap = false},
                   parent)
{
    auto *content = new StatusContent;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(Insets::px(Insets::lg()));

    m_list = new QTreeView;
    m_list->setObjectName(QStringLiteral("ImportStatusDialog"));
    // A view owns neither its model nor its delegate, so both get the list as parent and are
    // deleted with it.
    m_list->setModel(new Model(std::move(result), texts, m_list));
    m_list->setItemDelegate(new StatusRowDelegate(
        texts.impport_building_structure_status_dialog_list_tile_value_not_set(),
        texts.structure_import_left_out_status(), m_list));
    m_list->setHeaderHidden(true);
    m_list->setVerticalScrollBar(new QvScrollBar(Qt::Vertical));
    m_list->setUniformRowHeights(true);
    m_list->setIndentation(Insets::px(Insets::med()));
    m_list->setFrameShape(QFrame::NoFrame);
    // The delegate never reads the selected or focused state, so the list takes neither.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    // The click handler below does the toggling; the tree's own toggle on a double click would
    // come on top of it.
    m_list->setExpandsOnDoubleClick(false);
    m_list->setAnimated(false);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    // A tap on a section opens or closes it.
    connect(m_list, &QTreeView::clicked, m_list, [this](const QModelIndex &index) {
        // This holds for nested sections too, such as a room or its corners. Rows with a value
        // have nothing to open and are ignored.
        if (index.data(Model::sectionRole).toBool()) {
            m_list->setExpanded(index, !m_list->isExpanded(index));
        }
    });
    // expand() opens just the given index, not what lies below it, so the rooms are listed but
    // stay closed. The count is read from the model because the section of left-out rooms is there
    // only when it has entries.
    for (int section = 0; section < m_list->model()->rowCount(); ++section) {
        m_list->expand(m_list->model()->index(section, 0));
    }
    column->addWidget(m_list, 10);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("BuildingStructureStatusDialogBottomBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    // The button closes the dialog with false; the stretch before it keeps it at the right end of
    // the bar.
    row->addWidget(
        new QvDialogConfirmButton(texts, texts.simple_text_constant_close(), qvClosingWith(false)));
    column->addWidget(bar, 2);
    setContent(content);
}

QCoro::Task<std::optional<bool>>
showBuildingStructureStatusDialog(QPointer<QWidget> context,
                                  std::shared_ptr<const l10n::AppLocalizations> texts,
                                  std::shared_ptr<const domain::ImportResult> result)
{
    QvDialogOptions<bool> options;
    options.showLoaderOverlay = false;
    // The builder holds its own shared pointers, and the coroutine keeps its parameters until the
    // dialog has answered. The texts, which the dialog takes by reference, therefore stay alive
    // while it is awaited.
    auto showing = showQvDialog<bool>(
        context, [texts, result] { return new BuildingStructureStatusDialog(*texts, result); },
        std::move(options));
    co_return co_await showing;
}

void openBuildingStructureStatusDialog(QPointer<QWidget> context,
                                       std::shared_ptr<const l10n::AppLocalizations> texts,
                                       std::shared_ptr<const domain::ImportResult> result)
{
    // then() drops the answer and leaves a task without a result, which detach() takes over so
    // that the caller can return at once.
    core::detach(
        showBuildingStructureStatusDialog(std::move(context), std::move(texts), std::move(result))
            .then([](const std::optional<bool> &) {}),
        QStringLiteral("the import status report"));
}

} // namespace orbilume::presentation
