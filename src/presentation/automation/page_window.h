#pragma once

#include "presentation/kit/qv_responsive.h"

#include <QWidget>

namespace orbilume::presentation {

/// The size of the window `widget` stands in, or, while it stands in none
/// yet (a page being built for its route), the program's main window.
inline QSize pageWindowSize(const QWidget *widget)
{
    if (widget->window() != widget) {
        return QvResponsive::windowSize(widget);
    }
    if (const QvResponsiveWidget *root = QvResponsiveWidget::instance()) {
        return root->window()->size();
    }
    return widget->size();
}

/// Whether `widget` is laid out for a phone-sized window.
inline bool isPhoneLayout(const QWidget *widget)
{
    return QvResponsive::isPhone(pageWindowSize(widget));
}

} // namespace orbilume::presentation
