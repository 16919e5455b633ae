#pragma once

#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/qv_button.h"

#include <QWidget>

#include <functional>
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

/// What a dialog button does when pressed, given the button: it ends the
/// dialog that holds it.
using QvDialogClose = std::function<void(const QWidget *button)>;

/// Ends the dialog with `value`, which its opener awaits as a T.
template<typename T>
QvDialogClose qvClosingWith(T value)
{
    return [value = std::move(value)](const QWidget *button) {
        QvOverlayHost::popRouteOf(button, value);
    };
}

/// Ends the dialog with `value`; none: no way to close (a disabled confirm).
template<typename T>
QvDialogClose qvClosingWith(std::optional<T> value)
{
    return value ? qvClosingWith(*std::move(value)) : QvDialogClose();
}

/// The filled confirm button (key "QvDialogConfirm"), labelled with its
/// text or "Confirm". It is enabled only while it can close its dialog with
/// a value (`setClose`), and a press does that.
class QvDialogConfirmButton : public QvFilledButton
{
    Q_OBJECT

public:
    QvDialogConfirmButton(const l10n::AppLocalizations &texts, std::optional<QString> text,
                          QvDialogClose close, QWidget *parent = nullptr);

    template<typename T>
    static QvDialogConfirmButton *from(const l10n::AppLocalizations &texts,
                                       const QvButtonData<T> &data)
    {
        return new QvDialogConfirmButton(texts, data.text, qvClosingWith(data.value));
    }

    /// Empty: the button is disabled.
    void setClose(QvDialogClose close);
};

/// The outline cancel button (key "QvDialogCancel"), labelled with its text
/// or "Cancel"; always enabled, it closes its dialog as `close` does, by
/// default without a result.
class QvDialogCancelButton : public QvOutlineButton
{
    Q_OBJECT

public:
    QvDialogCancelButton(const l10n::AppLocalizations &texts, std::optional<QString> text = {},
                         QvDialogClose close = {}, QWidget *parent = nullptr);

    template<typename T>
    static QvDialogCancelButton *from(const l10n::AppLocalizations &texts,
                                      const QvButtonData<T> &data)
    {
        return new QvDialogCancelButton(texts, data.text, qvClosingWith(data.value));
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
