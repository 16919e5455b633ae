#pragma once

#include "presentation/kit/app_icons.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace orbilume::presentation {

/// One pictogram centred in a square of `size` (20 by default), tinted in
/// `color`, or in the theme's primary colour when none is given.
class QvAppIcon : public QWidget
{
    Q_OBJECT

public:
    explicit QvAppIcon(AppIcons icon, int size = 20, std::optional<QColor> color = std::nullopt,
                       QWidget *parent = nullptr);

    AppIcons icon() const { return m_icon; }
    void setIcon(AppIcons icon);
    void setColor(std::optional<QColor> color);
    /// The colour it draws in now.
    QColor effectiveColor() const;

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppIcons m_icon;
    int m_size;
    std::optional<QColor> m_color;
};

} // namespace orbilume::presentation
