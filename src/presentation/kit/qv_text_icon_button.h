#pragma once

#include "presentation/kit/app_icons.h"
#include "presentation/kit/qv_text_style.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace orbilume::presentation {

class QvAppIcon;
class QvLabel;
struct QvThemeData;

/// An icon and a text in a row as narrow as its content. Without `onTap`
/// both are drawn in the muted colour and taps do nothing. `iconWidget`
/// stands in the icon's place when no icon is given.
class QvTextIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit QvTextIconButton(const std::optional<QString> &text,
                              std::optional<AppIcons> icon = std::nullopt,
                              std::function<void()> onTap = {},
                              std::optional<QvTextStyle> textStyle = std::nullopt,
                              QWidget *iconWidget = nullptr, QWidget *parent = nullptr);

    QvLabel *title() const { return m_title; }
    QvAppIcon *iconView() const { return m_icon; }

    QSize sizeHint() const override;

protected:
    /// Puts another widget in the icon's place (the old one is deleted).
    void replaceIconWidget(QWidget *iconWidget);

    /// The title's style: the given one, else the theme's body style.
    virtual QvTextStyle titleStyle(const QvThemeData &theme) const;
    /// Takes the colours and styles of the current theme again.
    void refresh();

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::function<void()> m_onTap;
    std::optional<QvTextStyle> m_textStyle;
    QHBoxLayout *m_row;
    QvAppIcon *m_icon = nullptr;
    QWidget *m_iconWidget = nullptr;
    QvLabel *m_title = nullptr;
};

} // namespace orbilume::presentation
