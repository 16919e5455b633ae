/*
 * Turns pictogram values into names and asset paths by expanding the shared icon list, while the
 * standard pictograms take their names from a table of their own. Paths are only put together
 * here, not checked for an existing file.
 */
#include "presentation/kit/app_icons.h"

namespace orbilume::presentation {

const QList<AppIcons> &allAppIcons()
{
    static const QList<AppIcons> icons = {
#define QV_APP_ICON_VALUE(name) AppIcons::name,
        QV_APP_ICONS(QV_APP_ICON_VALUE)
#undef QV_APP_ICON_VALUE
    };
    return icons;
}

QString name(AppIcons icon)
{
    switch (icon) {
#define QV_APP_ICON_CASE(name)                                                                     \
    case AppIcons::name: return QStringLiteral(#name);
        QV_APP_ICONS(QV_APP_ICON_CASE)
#undef QV_APP_ICON_CASE
    }
    // Reached by a number cast to the enum that matches no entry, so the result is a null string.
    return {};
}

QString toString(AppIcons icon)
{
    return QStringLiteral("AppIcons.") + name(icon);
}

QString QvImages::iconPath(const QString &name)
{
    return QStringLiteral("assets/images/icons/") + name + QStringLiteral(".svg");
}

QString QvImages::productImagePath(const QString &name)
{
    return QStringLiteral("assets/images/product_images/") + name + QStringLiteral(".png");
}

QString standardIconPath(QvStandardIcon icon)
{
    // Indexed by the enum's numeric value: order and length must match QvStandardIcon, as with
    // search, value 7, and names[7].
    static const char *const names[] = {"check",         "minus",      "close",
                                        "arrowDropDown", "visibility", "visibilityOff",
                                        "clear",         "search",     "infoOutline"};
    return QStringLiteral("assets/images/icons/standard/")
           + QLatin1String(names[static_cast<int>(icon)]) + QStringLiteral(".svg");
}

} // namespace orbilume::presentation
