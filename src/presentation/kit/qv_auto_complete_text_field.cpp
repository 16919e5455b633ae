#include "presentation/kit/qv_auto_complete_text_field.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/theme_manager.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace orbilume::presentation {

namespace {

constexpr int kNoteRole = Qt::UserRole + 1;

// An entry: the option at the left, its note (if any) at the right.
class SuggestionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {600, 48};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QvThemeData &theme = qvTheme();
        painter->save();
        painter->fillRect(option.rect, theme.colorScheme.surface);
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
            QColor focus = theme.primaryColor;
            focus.setAlphaF(0.1);
            painter->fillRect(option.rect, focus);
        }
        const QRect area = option.rect.adjusted(16, 0, -16, 0);
        painter->setFont(theme.texts.body.font());
        painter->setPen(theme.colorScheme.onSurface);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        const QString note = index.data(kNoteRole).toString();
        if (!note.isEmpty()) {
            // The note in the text colour at 26 % opacity.
            QColor muted = theme.colorScheme.onSurface;
            muted.setAlphaF(0x42 / 255.0);
            painter->setPen(muted);
            painter->setFont(theme.texts.listEntry.font());
            painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, note);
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
            fieldOptions.hintText = hintText;
            fieldOptions.maxLength = 40;
            return fieldOptions;
        }(),
        parent)
    , m_completer(new QCompleter(this))
{
    auto *model = new QStandardItemModel(m_completer);
    for (const QString &option : options) {
        auto *item = new QStandardItem(option);
        if (option == QStringLiteral("192.168.42.10")) {
            item->setData(texts.simple_text_constant_default_premium_address(), kNoteRole);
        } else if (option == QStringLiteral("192.168.193.1")) {
            item->setData(texts.simple_text_constant_default_wifi_address(), kNoteRole);
        }
        model->appendRow(item);
    }
    m_completer->setModel(model);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(m_edit);
    m_completer->popup()->setItemDelegate(new SuggestionDelegate(m_completer->popup()));
    m_completer->popup()->setMinimumWidth(600);
    m_completer->popup()->setObjectName(QStringLiteral("QvAutoCompleteSuggestions"));
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this,
            [this, changed = fieldOptions.onChanged](const QString &text) {
                m_edit->setText(text);
                if (changed) {
                    changed(text);
                }
            });
    connect(m_edit, &QvLineEdit::focusGained, this, &QvAutoCompleteTextField::showSuggestions);
    connect(m_edit, &QvLineEdit::formattedTextEdited, this,
            &QvAutoCompleteTextField::showSuggestions);
}

void QvAutoCompleteTextField::showSuggestions()
{
    m_completer->setCompletionPrefix(QString());
    m_completer->complete(m_edit->rect().adjusted(0, 0, 0, 8));
}

} // namespace orbilume::presentation
