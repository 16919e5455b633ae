#pragma once

#include "presentation/kit/dialogs/qv_base_dialog.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"

#include <functional>
#include <optional>

namespace orbilume::presentation {

/// The frame of the value dialogs: a cancel button, a flexible space and a
/// confirm button that carries the held value, so it is enabled exactly
/// while a value is held.
class QvValueDialogBase : public QvBaseDialog
{
    Q_OBJECT

public:
    QvDialogConfirmButton *confirmButton() const { return m_confirm; }

protected:
    QvValueDialogBase(const l10n::AppLocalizations &texts, const QString &title,
                      const QString &text, std::optional<QString> confirmText);

    /// Lays out `content` (may be null) above the buttons.
    void setValueContent(QWidget *content);
    /// How the confirm button closes the dialog; empty while no value is held.
    void setConfirmClose(QvDialogClose close);

private:
    QvDialogCancelButton *m_cancel;
    QvDialogConfirmButton *m_confirm;
};

/// A dialog that holds one value of type T for as long as it is open,
/// starting at the confirm data's value; its content (from
/// `contentBuilder`) changes it through `setValue`, and confirming returns it.
template<typename T>
class QvValueDialog : public QvValueDialogBase
{
public:
    using Result = T;
    using ContentBuilder = std::function<QWidget *(QvValueDialog<T> &holder)>;

    QvValueDialog(const l10n::AppLocalizations &texts, const QString &title, const QString &text,
                  ContentBuilder contentBuilder = {},
                  std::optional<QvButtonData<T>> confirmButtonData = std::nullopt)
        : QvValueDialogBase(texts, title, text,
                            confirmButtonData ? confirmButtonData->text : std::nullopt)
    {
        setValue(confirmButtonData ? confirmButtonData->value : std::nullopt);
        setValueContent(contentBuilder ? contentBuilder(*this) : nullptr);
    }

    const std::optional<T> &value() const { return m_value; }
    void setValue(std::optional<T> value)
    {
        m_value = std::move(value);
        setConfirmClose(qvClosingWith(m_value));
    }

private:
    std::optional<T> m_value;
};

/// "Cancel" and "Confirm": true on confirm, none on cancel.
QvValueDialog<bool> *makeQvConfirmationDialog(const l10n::AppLocalizations &texts,
                                              const QString &title, const QString &text);

} // namespace orbilume::presentation
