/*
 * Builds the light and dark sets of text styles and blends one set into another. The larger set is
 * filled by expanding one field list with a different macro each time, so a style added to the
 * list is set and blended here without further edits. The snack bar pair is written out by hand,
 * so a member added there has to be added to its three functions too.
 */
#include "presentation/kit/qv_text_extension.h"

namespace orbilume::presentation {

QvTextExtension QvTextExtension::light()
{
    QvTextExtension e;
// The row for body becomes e.body = {16, 400, 1.0, QColor::fromRgba(0xFF000000)}; fixedPitch is
// not listed and keeps its default, false.
#define QV_LIGHT_STYLE(name, size, weight, height, light, dark)                                    \
    e.name = {size, weight, height, QColor::fromRgba(light)};
    QV_TEXT_EXTENSION_FIELDS(QV_LIGHT_STYLE)
#undef QV_LIGHT_STYLE
    return e;
}

QvTextExtension QvTextExtension::dark()
{
    QvTextExtension e;
#define QV_DARK_STYLE(name, size, weight, height, light, dark)                                     \
    e.name = {size, weight, height, QColor::fromRgba(dark)};
    QV_TEXT_EXTENSION_FIELDS(QV_DARK_STYLE)
#undef QV_DARK_STYLE
    return e;
}

QvTextExtension QvTextExtension::lerp(const QvThemeExtension &other, qreal t) const
{
    const auto *same = dynamic_cast<const QvTextExtension *>(&other);
    if (!same) {
        return *this;
    }
    QvTextExtension e;
// Here name is this extension's own style and same->name the other's, so t = 0 gives this one and
// t = 1 the other.
#define QV_LERP_STYLE(name, size, weight, height, light, dark)                                     \
    e.name = QvTextStyle::lerp(name, same->name, t);
    QV_TEXT_EXTENSION_FIELDS(QV_LERP_STYLE)
#undef QV_LERP_STYLE
    return e;
}

QvSnackBarExtension QvSnackBarExtension::light()
{
    QvSnackBarExtension e;
    e.primaryTextStyle = {14, 400, 1.0, QColor::fromRgba(0xFF000000)};
    e.secondaryTextStyle = {14, 400, 1.0, QColor::fromRgba(0xFF888888)};
    return e;
}

QvSnackBarExtension QvSnackBarExtension::dark()
{
    QvSnackBarExtension e;
    e.primaryTextStyle = {14, 400, 1.0, QColor::fromRgba(0xFFFFFFFF)};
    e.secondaryTextStyle = {14, 400, 1.0, QColor::fromRgba(0xFF888888)};
    return e;
}

QvSnackBarExtension QvSnackBarExtension::lerp(const QvThemeExtension &other, qreal t) const
{
    const auto *same = dynamic_cast<const QvSnackBarExtension *>(&other);
    if (!same) {
        return *this;
    }
    QvSnackBarExtension e;
    e.primaryTextStyle = QvTextStyle::lerp(primaryTextStyle, same->primaryTextStyle, t);
    e.secondaryTextStyle = QvTextStyle::lerp(secondaryTextStyle, same->secondaryTextStyle, t);
    return e;
}

} // namespace orbilume::presentation
