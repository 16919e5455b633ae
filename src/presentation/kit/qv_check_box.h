#pragma once

#include "presentation/kit/app_icons.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace orbilume::presentation {

enum class CheckBoxState
{
    unchecked,
    mixed,
    checked,
};

enum class CheckBoxShape
{
    rectangle,
    circle,
};

/// The drawing of a check box (30 x 30, radius 6) or a round radio mark (25 x 25).
/// A change of state blends fill, border and pictogram over 500 ms.
class QvCheckBoxView : public QWidget
{
    Q_OBJECT

public:
    explicit QvCheckBoxView(CheckBoxState state = CheckBoxState::unchecked,
                            CheckBoxShape shape = CheckBoxShape::rectangle,
                            QvStandardIcon icon = QvStandardIcon::check, QWidget *parent = nullptr);

    CheckBoxState state() const { return m_state; }
    void setState(CheckBoxState state);
    /// Draws the keyboard-focus ring: a frame in the primary colour round a
    /// slightly smaller box.
    void setFocusShown(bool shown);

    struct Look
    {
        QColor fill;
        QColor iconColor;
        QColor border;
        QvStandardIcon icon;
    };
    /// The fill, pictogram and border of the current state in the current theme.
    Look look() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look lookOf(CheckBoxState state) const;

    CheckBoxState m_state;
    CheckBoxShape m_shape;
    QvStandardIcon m_icon;
    std::optional<CheckBoxState> m_previous; ///< the state a running change comes from
    bool m_focusShown = false;
    QVariantAnimation *m_change;
};

/// A check box that keeps its own copy of the value it was made with: a tap
/// flips it, redraws and then reports the new value. A later value of the
/// parent is not taken over; a parent that wants it to follow makes a new one.
class QvCheckBox : public QAbstractButton
{
    Q_OBJECT

public:
    explicit QvCheckBox(bool value, std::function<void(bool)> onChanged = {},
                        QWidget *parent = nullptr);

    bool isChecked() const { return m_isChecked; }
    QvCheckBoxView *view() const { return m_view; }

    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_isChecked;
    std::function<void(bool)> m_onChanged;
    QvCheckBoxView *m_view;
};

} // namespace orbilume::presentation
