#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

namespace orbilume::presentation {

class QvLabel;

/// The round radio mark: a ring, with a dot when selected, in the theme's
/// primary colour.
class QvRadioMark : public QAbstractButton
{
    Q_OBJECT

public:
    explicit QvRadioMark(bool selected, QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected;
};

/// A radio mark and its label (at most two lines with an ellipsis, in a box
/// of `labelWidth` when given). A press on either chooses the value.
class QvRadioButtonBase : public QWidget
{
    Q_OBJECT

public:
    QvRadioButtonBase(const QString &label, bool selected, std::function<void()> choose,
                      std::optional<int> labelWidth, QWidget *parent);

    QvRadioMark *mark() const { return m_mark; }
    QAbstractButton *labelButton() const { return m_labelButton; }
    void setSelected(bool selected);

private:
    QvRadioMark *m_mark;
    QAbstractButton *m_labelButton;
};

/// A radio button for one value of a group; selected when `value` equals
/// the group's current value. A press reports `value`.
template<typename T>
class QvRadioButton : public QvRadioButtonBase
{
public:
    QvRadioButton(T value, const T &groupValue, const QString &label,
                  std::function<void(T)> onChanged, std::optional<int> labelWidth = std::nullopt,
                  QWidget *parent = nullptr)
        : QvRadioButtonBase(
            label, value == groupValue,
            [value, onChanged] {
                if (onChanged) {
                    onChanged(value);
                }
            },
            labelWidth, parent)
        , m_value(value)
    {}

    /// The group's value of the parent's new build.
    void setGroupValue(const T &groupValue) { setSelected(m_value == groupValue); }

private:
    T m_value;
};

} // namespace orbilume::presentation
