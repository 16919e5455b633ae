/*
 * Builds the light and the dark palette and blends two palettes by expanding one field list with a
 * different macro each time, so a colour added to that list is covered in each of these functions.
 */
#include "presentation/kit/qv_color_extension.h"

#include "presentation/kit/qv_text_style.h"

namespace orbilume::presentation {

QvColorExtension QvColorExtension::light()
{
    QvColorExtension e;
// The values carry alpha first: fromRgba keeps 0x00000000 transparent, where fromRgb would make it
// opaque black.
#define QV_LIGHT_COLOR(name, light, dark) e.name = QColor::fromRgba(light);
    QV_COLOR_EXTENSION_FIELDS(QV_LIGHT_COLOR)
#undef QV_LIGHT_COLOR
    return e;
}

QvColorExtension QvColorExtension::dark()
{
    QvColorExtension e;
#define QV_DARK_COLOR(name, light, dark) e.name = QColor::fromRgba(dark);
    QV_COLOR_EXTENSION_FIELDS(QV_DARK_COLOR)
#undef QV_DARK_COLOR
    return e;
}

QvColorExtension QvColorExtension::lerp(const QvThemeExtension &other, qreal t) const
{
    const auto *same = dynamic_cast<const QvColorExtension *>(&other);
    if (!same) {
        return *this;
    }
    QvColorExtension e;
#define QV_LERP_COLOR(name, light, dark) e.name = QvTextStyle::lerp(name, same->name, t);
    QV_COLOR_EXTENSION_FIELDS(QV_LERP_COLOR)
#undef QV_LERP_COLOR
    return e;
}

} // namespace orbilume::presentation
