#pragma once

#include "core/ordered_set.h"
#include "domain/name.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"

#include <functional>

namespace orbilume::presentation {

class QvTextInputField;

/// Checks a typed name against the names that exist already.
using NameValidator =
    std::function<domain::NameValidity(const QString &name, const core::OrderedSet<QString> &)>;

/// The naming dialog's field (key "QvDialogTextField", hint "Name"): every
/// edit is checked, its message shown, and the dialog holds the text only
/// while it is allowed. A current name starts in the field, all selected,
/// and confirm stays disabled until an edit validates.
class NamingContent : public QWidget
{
    Q_OBJECT

public:
    NamingContent(const l10n::AppLocalizations &texts, QvValueDialog<QString> &holder,
                  NameValidator validator, std::optional<QString> currentName,
                  core::OrderedSet<QString> existingNames);

    domain::NameValidity validity() const { return m_validity; }

private:
    const l10n::AppLocalizations &m_texts;
    domain::NameValidity m_validity = domain::NameValidity::initial;
    QvTextInputField *m_field;
};

/// What the naming dialog asks.
struct NamingDialogRequest
{
    QString title;
    QString text;
    QString confirmText;
    NameValidator validator;
    std::optional<QString> currentName;
    core::OrderedSet<QString> existingNames;
};

/// Opens the naming dialog through `showQvDialog` and hands an accepted
/// name to `onResult`.
QCoro::Task<std::optional<QString>>
showNamingDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                 NamingDialogRequest request, std::function<QCoro::Task<>(QString)> onResult);

} // namespace orbilume::presentation
