/*
 * Asks the user for a name in a dialog and hands back the result. Each text change is validated
 * and passed to the dialog as its value, or as no value while the name isn't allowed, so the
 * dialog never holds a rejected name from this field.
 */
#include "presentation/kit/dialogs/naming_dialog.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/utils/error_content.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

NamingContent::NamingContent(const l10n::AppLocalizations &texts, QvValueDialog<QString> &holder,
                             NameValidator validator, std::optional<QString> currentName,
                             core::OrderedSet<QString> existingNames)
    : m_texts(texts)
{
    QvTextFieldOptions options;
    options.hintText = texts.simple_text_constant_name();
    options.autofocus = true;
    // Holds references to this content and to the dialog, so neither may be gone when it runs. It
    // also uses m_field, which is assigned only after the options are complete. The validator and
    // the existing names are moved in and belong to the callback from here on.
    options.onChanged = [this, &holder, validator = std::move(validator),
                         existingNames = std::move(existingNames)](const QString &text) {
        m_validity = validator(text, existingNames);
        m_field->setErrorText(getNameValidityErrorMessage(m_validity, m_texts));
        holder.setValue(m_validity == domain::NameValidity::allowed ? std::optional(text)
                                                                    : std::nullopt);
    };
    m_field = new QvTextInputField(std::move(options));
    m_field->setObjectName(QStringLiteral("QvDialogTextField"));
    if (currentName) {
        m_field->setText(*currentName);
        // With the old name selected, the first key typed replaces it.
        m_field->lineEdit()->selectAll();
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
}

QCoro::Task<std::optional<QString>> showNamingDialog(QPointer<QWidget> context,
                                                     const l10n::AppLocalizations &texts,
                                                     NamingDialogRequest request,
                                                     std::function<QCoro::Task<>(QString)> onResult)
{
    // The request is captured by value, so the builder keeps its own copy; the texts are captured
    // by reference and must outlive the dialog.
    auto builder = [&texts, request] {
        return new QvValueDialog<QString>(
            texts, request.title, request.text,
            [&texts, request](QvValueDialog<QString> &holder) {
                return new NamingContent(texts, holder, request.validator, request.currentName,
                                         request.existingNames);
            },
            QvButtonData<QString>{request.confirmText, std::nullopt});
    };
    QvDialogOptions<QString> options;
    options.onResult = std::move(onResult);
    auto showing = showQvDialog<QString>(context, std::move(builder), std::move(options));
    auto result = co_await showing;
    co_return result;
}

} // namespace orbilume::presentation
