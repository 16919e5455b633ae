#pragma once

#include "presentation/kit/app_icons.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace orbilume::presentation {

/// A 40 x 40 box with corners of radius 6 in `background` (default the
/// button fill) holding a 16 pixel pictogram in `iconColor` (default the
/// scheme's surface colour).
class QvPrimarySvgIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    QvPrimarySvgIconButton(AppIcons icon, std::function<void()> onPressed,
                           std::optional<QColor> background = std::nullopt,
                           std::optional<QColor> iconColor = std::nullopt,
                           QWidget *parent = nullptr);

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    AppIcons m_icon;
    std::optional<QColor> m_background;
    std::optional<QColor> m_iconColor;
};

} // namespace orbilume::presentation
