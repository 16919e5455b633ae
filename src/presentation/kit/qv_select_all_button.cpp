/*
 * Joins a tappable text button with a check box in its icon place; the tap goes to the base class,
 * the check box's change to its own callback.
 */
#include "presentation/kit/qv_select_all_button.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_check_box.h"
#include "presentation/kit/theme_manager.h"

namespace orbilume::presentation {

QvSelectAllButton::QvSelectAllButton(const QString &text, bool value,
                                     std::function<void(bool)> onChanged,
                                     std::function<void()> onTap, const QString &key,
                                     QWidget *parent)
    : QvTextIconButton(text, std::nullopt, std::move(onTap), std::nullopt, nullptr, parent)
    , m_onChanged(std::move(onChanged))
{
    setObjectName(key);
    setValue(value);
    // Virtual calls made during the base constructor cannot reach this class's titleStyle(); from
    // here they do.
    refresh();
}

QvTextStyle QvSelectAllButton::titleStyle(const QvThemeData &theme) const
{
    return theme.texts.checkBoxLabel;
}

QvCheckBox *QvSelectAllButton::makeCheckBox(bool value)
{
    return new QvCheckBox(value, [this](bool checked) {
        if (m_onChanged) {
            callControlCallback(this, [this, checked] { m_onChanged(checked); });
        }
    });
}

// The box is replaced, not changed, so a pointer taken earlier from checkBox() no longer names the
// current one.
void QvSelectAllButton::setValue(bool value)
{
    m_checkBox = makeCheckBox(value);
    replaceIconWidget(m_checkBox);
}

} // namespace orbilume::presentation
