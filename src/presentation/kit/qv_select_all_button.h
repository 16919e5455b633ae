#pragma once

#include "presentation/kit/qv_text_icon_button.h"

namespace orbilume::presentation {

class QvCheckBox;

/// A text-icon button whose icon is a check box showing `value`. Every
/// `setValue` (the parent's new value) makes a new check box, so it always
/// shows the parent's value.
class QvSelectAllButton : public QvTextIconButton
{
    Q_OBJECT

public:
    QvSelectAllButton(const QString &text, bool value, std::function<void(bool)> onChanged,
                      std::function<void()> onTap, const QString &key = {},
                      QWidget *parent = nullptr);

    void setValue(bool value);
    QvCheckBox *checkBox() const { return m_checkBox; }

protected:
    QvTextStyle titleStyle(const QvThemeData &theme) const override;

private:
    QvCheckBox *makeCheckBox(bool value);

    std::function<void(bool)> m_onChanged;
    QvCheckBox *m_checkBox = nullptr;
};

} // namespace orbilume::presentation
