#pragma once

#include "presentation/kit/qv_responsive.h"

#include <QSpacerItem>

namespace orbilume::presentation {

/// Vertical spacers for layouts: an empty box of the given height and no width.
class VSpace
{
public:
    static QSpacerItem *make(qreal height)
    {
        return new QSpacerItem(0, Insets::px(height), QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    static QSpacerItem *xxs() { return make(Insets::xxs()); }
    static QSpacerItem *xs() { return make(Insets::xs()); }
    static QSpacerItem *sm() { return make(Insets::sm()); }
    static QSpacerItem *med() { return make(Insets::med()); }
    static QSpacerItem *lg() { return make(Insets::lg()); }
    static QSpacerItem *xl() { return make(Insets::xl()); }
    static QSpacerItem *xxl() { return make(Insets::xxl()); }
    static QSpacerItem *xxxl() { return make(Insets::xxxl()); }
};

/// Horizontal spacers for layouts: an empty box of the given width and no height.
class HSpace
{
public:
    static QSpacerItem *make(qreal width)
    {
        return new QSpacerItem(Insets::px(width), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    }
    static QSpacerItem *xs() { return make(Insets::xs()); }
    static QSpacerItem *sm() { return make(Insets::sm()); }
    static QSpacerItem *med() { return make(Insets::med()); }
    static QSpacerItem *lg() { return make(Insets::lg()); }
    static QSpacerItem *xl() { return make(Insets::xl()); }
    static QSpacerItem *xxl() { return make(Insets::xxl()); }
    static QSpacerItem *xxxl() { return make(Insets::xxxl()); }
};

} // namespace orbilume::presentation
