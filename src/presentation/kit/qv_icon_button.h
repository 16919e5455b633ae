#pragma once

#include "presentation/kit/app_icons.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace orbilume::presentation {

/// A pictogram of `size` as a button, tinted with `colorFilter` or the
/// theme's primary colour. Without an action it is disabled. With
/// `fixedWidth` it is exactly as wide as the picture.
class QvIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit QvIconButton(AppIcons icon, std::function<void()> onPressed = {}, int size = 24,
                          std::optional<QColor> colorFilter = std::nullopt, bool fixedWidth = false,
                          QWidget *parent = nullptr);

    void setIcon(AppIcons icon);
    void setColorFilter(std::optional<QColor> colorFilter);
    QColor tint() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    AppIcons m_icon;
    std::function<void()> m_onPressed;
    int m_size;
    std::optional<QColor> m_colorFilter;
    bool m_fixedWidth;
};

} // namespace orbilume::presentation
