#pragma once

#include "presentation/kit/qv_text_input_field.h"

class QCompleter;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The address field of the login form with its list of suggestions: the
/// list always offers every option, whatever has been typed; the two
/// factory addresses carry their names at the right. Choosing an entry puts
/// it into the field and reports it. At most 40 characters.
class QvAutoCompleteTextField : public QvTextInputField
{
    Q_OBJECT

public:
    QvAutoCompleteTextField(const l10n::AppLocalizations &texts, const QString &hintText,
                            const QStringList &options, QvTextFieldOptions fieldOptions = {},
                            QWidget *parent = nullptr);

    QCompleter *completer() const { return m_completer; }
    /// Opens the list of suggestions.
    void showSuggestions();

private:
    QCompleter *m_completer;
};

} // namespace orbilume::presentation
