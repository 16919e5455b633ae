/*
 * Adds a drop-down list of suggestions to a text field. The options live in m_model; a list view
 * over it is created in the field's window when the list opens and discarded when it closes, so a
 * null m_list means closed. Typing, the suffix button and the Down key open it; choosing an entry,
 * Escape, loss of focus, or a move or resize of the field or an ancestor closes it. One event
 * filter serves both the editor's keys and those ancestors, which are watched just while the list
 * is open. Keyboard focus stays in the editor throughout.
 */
#include "presentation/kit/qv_auto_complete_text_field.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/box_decorations.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_scroll_bar.h"
#include "presentation/kit/qv_suffix_button.h"
#include "presentation/kit/theme_manager.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace orbilume::presentation {

namespace {

// The option is the item's display text and the note is stored under this role; an item without a
// note yields an empty string here.
constexpr int kNoteRole = Qt::UserRole + 1;
// Used both for the delegate's size hint and for the list height in place(); the two must agree or
// the list would cut entries off or leave a blank strip.
constexpr int kEntryHeight = 48;
constexpr int kMaxLength = 40;

// An entry: the option at the left, its note (if any) at the right.
class SuggestionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), kEntryHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QvThemeData &theme = qvTheme();
        // The view paints its entries with one shared painter, so pen and font are put back at the
        // end.
        painter->save();
        painter->fillRect(option.rect, theme.colorScheme.surface);
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
            QColor focus = theme.primaryColor;
            // A tenth of the primary colour is blended over the surface, which is why the surface
            // has to be filled first.
            focus.setAlphaF(0.1);
            painter->fillRect(option.rect, focus);
        }
        const QRect area = option.rect.adjusted(16, 0, -16, 0);
        const QFont textFont = theme.texts.body.font();
        painter->setFont(textFont);
        painter->setPen(theme.colorScheme.onSurface);
        const QString text = index.data().toString();
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
        const QString note = index.data(kNoteRole).toString();
        if (!note.isEmpty()) {
            // The note in the text colour at 26 % opacity, shortened where
            // the list is narrow rather than written over the option.
            const int textWidth = QFontMetrics(textFont).horizontalAdvance(text) + 16;
            const QFont noteFont = theme.texts.listEntry.font();
            // In a list 300 wide the area is 268; an option 100 wide plus the gap of 16 leaves 152
            // for the note. An option wider than the area would make that negative, so the room
            // stops at 0.
            const QString shown = QFontMetrics(noteFont).elidedText(
                note, Qt::ElideRight, qMax(0, area.width() - textWidth));
            QColor muted = theme.colorScheme.onSurface;
            muted.setAlphaF(0x42 / 255.0);
            painter->setPen(muted);
            painter->setFont(noteFont);
            painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, shown);
        }
        painter->restore();
    }
};

} // namespace

QvAutoCompleteTextField::QvAutoCompleteTextField(const l10n::AppLocalizations &texts,
                                                 const QString &hintText,
                                                 const QStringList &options,
                                                 QvTextFieldOptions fieldOptions, QWidget *parent)
    : QvTextInputField(
        [&] {
            // The caller's hint text and maximum length are overwritten. The lambda returns a copy
            // of fieldOptions, so onChanged is still there when m_onChanged is set after the base
            // class.
            fieldOptions.hintText = hintText;
            fieldOptions.maxLength = kMaxLength;
            return fieldOptions;
        }(),
        parent)
    , m_texts(texts)
    , m_onChanged(fieldOptions.onChanged)
    , m_model(new QStandardItemModel(this))
    , m_toggle(new QvSuffixButton(QvStandardIcon::arrowDropDown))
{
    setOptions(options);
    m_toggle->setObjectName(QStringLiteral("QvAutoCompleteSuggestionsButton"));
    m_box->setSuffix(m_toggle);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        if (suggestionsShown()) {
            hideSuggestions();
            return;
        }
        // The editor must have the focus before the list opens, because losing it is what closes
        // the list again.
        m_edit->setFocus(Qt::MouseFocusReason);
        showSuggestions();
    });
    m_edit->installEventFilter(this);
    connect(m_edit, &QvLineEdit::formattedTextEdited, this,
            &QvAutoCompleteTextField::showSuggestions);
    connect(m_edit, &QvLineEdit::focusLost, this, &QvAutoCompleteTextField::hideSuggestions);
}

QvAutoCompleteTextField::~QvAutoCompleteTextField()
{
    // The list stands in the window, which may outlive the field; the
    // editor's focus may still change while the base class goes.
    disconnect(m_edit, nullptr, this, nullptr);
    m_edit->removeEventFilter(this);
    watchAncestors(false);
    // Deleted at once rather than later: the model is a child of this field and goes with it, so
    // the list must not outlast it. With no list open the pointer is null and nothing happens.
    delete m_list;
}

QStringList QvAutoCompleteTextField::options() const
{
    QStringList result;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        result.append(m_model->item(row)->text());
    }
    return result;
}

// Replaces all entries. An option whose text exactly equals one of the two known addresses gets a
// translated note; the note is display only and does not become part of the chosen text. An open
// list is placed again, since its height follows the number of rows.
void QvAutoCompleteTextField::setOptions(const QStringList &options)
{
    m_model->clear();
    for (const QString &option : options) {
        auto *item = new QStandardItem(option);
        if (option == QStringLiteral("192.168.42.10")) {
            item->setData(m_texts.simple_text_constant_default_premium_address(), kNoteRole);
        } else if (option == QStringLiteral("192.168.193.1")) {
            item->setData(m_texts.simple_text_constant_default_wifi_address(), kNoteRole);
        }
        m_model->appendRow(item);
    }
    if (suggestionsShown()) {
        place();
    }
}

// Does nothing without options or while the field is hidden. The entries are not filtered by what
// was typed. When the list is already open it is reused, but its highlight is cleared and its
// place worked out again, so each edit drops a highlight made with the arrow keys.
void QvAutoCompleteTextField::showSuggestions()
{
    if (m_model->rowCount() == 0 || !isVisible()) {
        return;
    }
    if (!m_list) {
        auto *list = new QListView(window());
        list->setObjectName(QStringLiteral("QvAutoCompleteSuggestions"));
        list->setModel(m_model);
        // A view does not own its delegate; having the list as parent makes it go with the list.
        list->setItemDelegate(new SuggestionDelegate(list));
        list->setFrameShape(QFrame::NoFrame);
        // Pressing an entry must leave the keyboard focus in the field.
        list->setFocusPolicy(Qt::NoFocus);
        list->viewport()->setFocusPolicy(Qt::NoFocus);
        list->setMouseTracking(true);
        // All entries are equally high, so the view need not measure each of them.
        list->setUniformItemSizes(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        useQvScrollBars(list);
        // Raised above the page like the kit's other floating surfaces.
        const QvShadow shadow = Shadows::bottomSheetShadow().front();
        auto *lift = new QGraphicsDropShadowEffect(list);
        lift->setColor(shadow.color);
        lift->setBlurRadius(shadow.blur * 2);
        lift->setOffset(0, 2);
        list->setGraphicsEffect(lift);
        connect(list, &QListView::clicked, this,
                [this](const QModelIndex &index) { choose(index.row()); });
        m_list = list;
        watchAncestors(true);
    }
    // Nothing is highlighted at first, so Return right after opening keeps the typed text instead
    // of taking an entry.
    m_list->setCurrentIndex({});
    place();
    m_list->show();
    m_list->raise();
}

void QvAutoCompleteTextField::hideSuggestions()
{
    if (!m_list) {
        return;
    }
    watchAncestors(false);
    // A press on an entry may be what closes it: it goes once that is done.
    m_list->hide();
    m_list->deleteLater();
    // Cleared right away although the old list still awaits deletion, so the next opening builds a
    // new one instead of reviving one about to go.
    m_list.clear();
}

bool QvAutoCompleteTextField::suggestionsShown() const
{
    return m_list && m_list->isVisible();
}

QListView *QvAutoCompleteTextField::suggestions() const
{
    return m_list;
}

void QvAutoCompleteTextField::choose(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    // Taken as a copy: the callback below may set new options, which clears the model, and the
    // text is still valid then.
    const QString text = m_model->item(row)->text();
    hideSuggestions();
    m_edit->setText(text);
    // The callback is told of the choice explicitly, after the list is closed and the editor holds
    // the new text.
    if (m_onChanged) {
        m_onChanged(text);
    }
}

// Needs an open list. The row is kept within the entries: with 5 of them, 5 becomes 4 and -1
// becomes 0, so the arrow keys stop at the ends instead of wrapping round.
void QvAutoCompleteTextField::highlight(int row)
{
    const int last = m_model->rowCount() - 1;
    m_list->setCurrentIndex(m_model->index(qBound(0, row, last), 0));
}

void QvAutoCompleteTextField::place()
{
    QWidget *window = this->window();
    const QRect field = m_box->boxRect();
    // The list is a child of the window, so the position is mapped to window coordinates. QRect's
    // bottom is its last row inside, hence the 1 to get just below the box.
    const QPoint topLeft = m_box->mapTo(window, field.bottomLeft() + QPoint(0, 1));
    const int wanted = m_model->rowCount() * kEntryHeight;
    // As high as its entries while the window has room below the field.
    const int room = qMax(kEntryHeight, window->height() - topLeft.y());
    // Five options want 240. With the list starting at y 650 in a window 800 high there is room
    // for 150, so it is 150 high and the rest is reached by scrolling. The room never counts as
    // less than one entry.
    m_list->setGeometry(topLeft.x(), topLeft.y(), field.width(), qMin(wanted, room));
}

void QvAutoCompleteTextField::watchAncestors(bool watch)
{
    // Earlier filters come off first, so repeated calls do not pile up; a widget destroyed in the
    // meantime has become null and is skipped.
    for (const QPointer<QWidget> &widget : std::as_const(m_watched)) {
        if (widget) {
            widget->removeEventFilter(this);
        }
    }
    m_watched.clear();
    if (!watch) {
        return;
    }
    // Scrolling moves an ancestor of the field; a resize may move the field.
    for (QWidget *widget = this; widget != nullptr; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_watched.append(widget);
        // A window can itself have a parent widget, as a dialog does, so the walk stops at the
        // first window rather than at a null parent.
        if (widget->isWindow()) {
            break;
        }
    }
}

// Returning true keeps a key from the editor; other events go on to the base class.
bool QvAutoCompleteTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool shown = suggestionsShown();
        switch (key->key()) {
        case Qt::Key_Down:
            if (!shown) {
                showSuggestions();
            } else {
                // The first Down opens the list, the second highlights row 0, and further ones
                // move on by one row.
                highlight(m_list->currentIndex().isValid() ? m_list->currentIndex().row() + 1 : 0);
            }
            return true;
        case Qt::Key_Up:
            if (shown) {
                // Without a highlight the current row is -1, which makes -2 here, and highlight()
                // turns that into row 0.
                highlight(m_list->currentIndex().row() - 1);
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (shown && m_list->currentIndex().isValid()) {
                choose(m_list->currentIndex().row());
                return true;
            }
            // With no entry highlighted the list just closes and the key goes on, so Return keeps
            // its usual effect in the field.
            hideSuggestions();
            break;
        case Qt::Key_Escape:
            // Escape is used up by closing the list; with no list open it goes on to whoever
            // handles it next.
            if (shown) {
                hideSuggestions();
                return true;
            }
            break;
        default: break;
        }
        return QvTextInputField::eventFilter(watched, event);
    }
    // These events come from the field or its ancestors. The list is closed rather than moved
    // along, and the event is not used up, so the widget still reacts to it.
    if (watched != m_edit && m_list) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
        case QEvent::WindowDeactivate: hideSuggestions(); break;
        default: break;
        }
    }
    return QvTextInputField::eventFilter(watched, event);
}

} // namespace orbilume::presentation
