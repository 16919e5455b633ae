#pragma once

#include "presentation/kit/qv_text_input_field.h"

#include <QPointer>

class QListView;
class QStandardItemModel;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvSuffixButton;

/// The address field of the login form with its list of suggestions: the
/// list always offers every option, whatever has been typed; the two
/// factory addresses carry their names at the right. At most 40 characters.
///
/// The list opens only when the user asks for it: by typing, by the Down
/// key or by the arrow button at the field's end; never by itself when the
/// field gets the focus. It stands right under the field, as wide as the
/// field, inside the window (no window of its own, so it never catches a
/// press meant for another control), and closes when the field loses the
/// focus, when the field or the window moves or is resized, and on Esc.
/// Up and Down move the highlight, Enter or a press chooses: the entry goes
/// into the field and is reported through `onChanged`.
class QvAutoCompleteTextField : public QvTextInputField
{
    Q_OBJECT

public:
    QvAutoCompleteTextField(const l10n::AppLocalizations &texts, const QString &hintText,
                            const QStringList &options, QvTextFieldOptions fieldOptions = {},
                            QWidget *parent = nullptr);
    ~QvAutoCompleteTextField() override;

    QStringList options() const;
    /// Offers these options from now on (an open list shows them at once).
    void setOptions(const QStringList &options);

    /// Opens the list of suggestions (nothing without options).
    void showSuggestions();
    void hideSuggestions();
    bool suggestionsShown() const;
    /// The open list, or null while it is closed.
    QListView *suggestions() const;
    /// The arrow button that opens and closes the list.
    QvSuffixButton *suggestionsButton() const { return m_toggle; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int row);
    void highlight(int row);
    void place();
    void watchAncestors(bool watch);

    const l10n::AppLocalizations &m_texts;
    std::function<void(const QString &)> m_onChanged;
    QStandardItemModel *m_model;
    QvSuffixButton *m_toggle;
    /// A child of the window while open; deleted when it closes.
    QPointer<QListView> m_list;
    QList<QPointer<QWidget>> m_watched;
};

} // namespace orbilume::presentation
