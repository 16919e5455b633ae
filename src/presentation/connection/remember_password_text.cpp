/*
 * Stacks the text of the check box and, where passwords do not persist, a hint-coloured note under
 * it. The choice falls once, while the widget is built.
 */
#include "presentation/connection/remember_password_text.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/theme_manager.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

RememberPasswordText::RememberPasswordText(const l10n::AppLocalizations &texts,
                                           bool passwordsPersist, QWidget *parent)
    : QWidget(parent)
{
    const QvThemeData &theme = qvTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *text = new QvLabel(texts.connection_modal_save_password(), theme.texts.checkBoxLabel);
    text->setObjectName(QStringLiteral("RememberPasswordText"));
    column->addWidget(text);
    // When passwords persist, m_note keeps its null default, so a caller of note() has to test the
    // pointer.
    if (!passwordsPersist) {
        m_note = new QvLabel(texts.connection_modal_save_password_unavailable(),
                             theme.texts.caption.withColor(theme.hintColor));
        m_note->setObjectName(QStringLiteral("RememberPasswordUnavailableText"));
        m_note->setMaxLines(3);
        column->addWidget(m_note);
    }
    // Takes the width a row can spare, while the height follows the labels.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

} // namespace orbilume::presentation
