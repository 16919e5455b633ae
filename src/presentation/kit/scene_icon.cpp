/*
 * Translates between scene icons and their stored tags by comparing icon names, with the list of
 * scene icons worked out once and then shared.
 */
#include "presentation/kit/scene_icon.h"

namespace orbilume::presentation {

namespace {

const QString kPrefix = QStringLiteral("sceneIcon");

} // namespace

const QList<AppIcons> &SceneIcon::sceneIconsList()
{
    static const QList<AppIcons> icons = [] {
        QList<AppIcons> result;
        for (const AppIcons icon : allAppIcons()) {
            if (name(icon).startsWith(kPrefix)) {
                result.append(icon);
            }
        }
        return result;
    }();
    return icons;
}

SceneIcon SceneIcon::fromTag(const std::optional<QString> &tag)
{
    if (!tag) {
        return SceneIcon(AppIcons::sceneIconDefaultIcon);
    }
    const QString wanted = tag->toLower();
    // The prefix is part of the compared name, so a tag such as "scene" matches the first icon
    // listed.
    for (const AppIcons icon : sceneIconsList()) {
        if (name(icon).toLower().contains(wanted)) {
            return SceneIcon(icon);
        }
    }
    return SceneIcon(AppIcons::sceneIconDefaultIcon);
}

QString SceneIcon::tag() const
{
    // Without the prefix in the name, split() returns the whole name as its one part.
    return name(m_icon).split(kPrefix).constLast().toLower();
}

} // namespace orbilume::presentation
