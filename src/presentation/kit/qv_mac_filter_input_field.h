#pragma once

#include "presentation/kit/qv_text_input_field.h"

namespace orbilume::presentation {

class QvSuffixButton;

/// The MAC-address filter of the interface lists: only hexadecimal digits
/// and ":" (17 at most); a clear button (key "MacSearchTextFieldClearButton")
/// while it holds text, a search pictogram while it is empty. Every change
/// is reported; leaving it submits.
class QvMacFilterInputField : public QvTextInputField
{
    Q_OBJECT

public:
    QvMacFilterInputField(const QString &hintText, std::function<void(const QString &)> onSubmitted,
                          std::function<void(const QString &)> onChanged,
                          QWidget *parent = nullptr);

    QvSuffixButton *suffixButton() const { return m_suffix; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QvTextFieldOptions fieldOptions(const QString &hintText,
                                           std::function<void(const QString &)> onSubmitted,
                                           std::function<void(const QString &)> onChanged);
    void updateSuffix();

    std::function<void(const QString &)> m_onChanged;
    QvSuffixButton *m_suffix;
};

} // namespace orbilume::presentation
