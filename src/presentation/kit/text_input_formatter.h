#pragma once

#include <QRegularExpression>
#include <QString>

#include <memory>
#include <vector>

namespace orbilume::presentation {

/// A text with its cursor position.
struct TextEditingValue
{
    QString text;
    int cursor = 0;

    bool operator==(const TextEditingValue &) const = default;
};

/// Turns an edit (the value before, the value the edit would make) into the
/// value the field takes.
class TextInputFormatter
{
public:
    virtual ~TextInputFormatter() = default;
    virtual TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                              const TextEditingValue &newValue) const = 0;
};

using TextInputFormatters = std::vector<std::shared_ptr<const TextInputFormatter>>;

/// Runs the formatters in order, each on the previous one's result.
TextEditingValue applyFormatters(const TextInputFormatters &formatters,
                                 const TextEditingValue &oldValue, TextEditingValue newValue);

/// Keeps only the parts of the text that match the pattern, joined in
/// order; everything else is dropped.
class FilteringTextInputFormatter : public TextInputFormatter
{
public:
    explicit FilteringTextInputFormatter(const QString &allowPattern);
    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override;

private:
    QRegularExpression m_allow;
};

/// Keeps a number within [min, max]: an empty text stays; a text that is not
/// a number with at most `decimals` decimals (a comma counts as the point)
/// keeps the old value; a value below min or above max becomes min or max
/// cut to a whole number, with the cursor at the end.
class LimitRangeTextInputFormatter : public TextInputFormatter
{
public:
    LimitRangeTextInputFormatter(double min, double max, int decimals);
    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override;

private:
    double m_min;
    double m_max;
    QRegularExpression m_pattern;
};

/// The shared filters of the forms, each made once.
struct InputFormatters
{
    /// Lower-case letters a to z only.
    static std::shared_ptr<const TextInputFormatter> usernameFormatter();
    /// At most 15 leading characters of hexadecimal digits, "." and ":".
    static std::shared_ptr<const TextInputFormatter> ipFormatter();
    /// At most 17 leading characters of hexadecimal digits and ":".
    static std::shared_ptr<const TextInputFormatter> macFormatter();
    /// Decimal digits only.
    static std::shared_ptr<const TextInputFormatter> digitsFormatter();
};

} // namespace orbilume::presentation
