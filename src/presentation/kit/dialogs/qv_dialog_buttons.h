#pragma once

#include "presentation/kit/qv_button.h"

#include <QWidget>

#include <any>
#include <optional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The description of one dialog button: its label (none: the button's own
/// default) and the value it closes the dialog with.
template<typename T>
struct QvButtonData
{
    std::optional<QString> text;
    std::optional<T> value;

    QvButtonData setValue(std::optional<T> v) const { return {text, std::move(v)}; }
};

namespace detail {
template<typename T>
std::any toAny(const std::optional<T> &value)
{
    return value ? std::any(*value) : std::any();
}
} // namespace detail

/// The filled confirm button (key "QvDialogConfirm"), labelled with its
/// text or "Confirm". It is enabled only while it holds a value, and a press
/// closes its dialog with that value.
class QvDialogConfirmButton : public QvFilledButton
{
    Q_OBJECT

public:
    QvDialogConfirmButton(const l10n::AppLocalizations &texts, std::optional<QString> text,
                          std::any value, QWidget *parent = nullptr);

    template<typename T>
    static QvDialogConfirmButton *from(const l10n::AppLocalizations &texts,
                                       const QvButtonData<T> &data)
    {
        return new QvDialogConfirmButton(texts, data.text, detail::toAny(data.value));
    }

    const std::any &value() const { return m_value; }
    void setValue(std::any value);

private:
    std::any m_value;
};

/// The outline cancel button (key "QvDialogCancel"), labelled with its text
/// or "Cancel"; always enabled, it closes its dialog with its value
/// (normally none).
class QvDialogCancelButton : public QvOutlineButton
{
    Q_OBJECT

public:
    QvDialogCancelButton(const l10n::AppLocalizations &texts, std::optional<QString> text = {},
                         std::any value = {}, QWidget *parent = nullptr);

    template<typename T>
    static QvDialogCancelButton *from(const l10n::AppLocalizations &texts,
                                      const QvButtonData<T> &data)
    {
        return new QvDialogCancelButton(texts, data.text, detail::toAny(data.value));
    }
};

/// The button part of a dialog: the optional content after a gap of 12,
/// then a gap of 24 and a row of the buttons, centred. A null entry in
/// `buttons` is a flexible space.
class QvDialogButtons : public QWidget
{
    Q_OBJECT

public:
    QvDialogButtons(QWidget *content, std::vector<QWidget *> buttons, QWidget *parent = nullptr);

    /// The entry of `buttons` that stands for a flexible space.
    static constexpr QWidget *flexibleSpace = nullptr;
};

} // namespace orbilume::presentation
