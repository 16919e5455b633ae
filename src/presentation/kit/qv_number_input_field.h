#pragma once

#include "presentation/kit/qv_text_input_field.h"

namespace orbilume::presentation {

/// The named values of a number field.
struct QvNumberFieldOptions
{
    bool autofocus = true;
    bool canRequestFocus = true;
    bool readOnly = false;
    std::function<void(const QString &)> onChanged;
    /// The most digits the field takes.
    int maxLength = 3;
};

/// A small whole-number field: centred, at most three digits (or
/// `maxLength`); letters are
/// dropped and a value outside [min, max] becomes the nearer bound at once.
/// Leaving the field submits its text.
class QvNumberInputField : public QvTextInputField
{
    Q_OBJECT

public:
    using Options = QvNumberFieldOptions;

    static QvNumberInputField *withInteger(const QString &hintText,
                                           std::function<void(const QString &)> onSubmitted,
                                           int min, int max, Options options = {},
                                           QWidget *parent = nullptr);

private:
    QvNumberInputField(QvTextFieldOptions fieldOptions, const Options &options, QWidget *parent);
};

} // namespace orbilume::presentation
