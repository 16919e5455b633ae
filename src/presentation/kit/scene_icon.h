#pragma once

#include "presentation/kit/app_icons.h"

#include <QList>
#include <QString>

#include <optional>

namespace orbilume::presentation {

/// A scene's pictogram and the short tag a scene stores for it on the gateway.
class SceneIcon
{
public:
    explicit SceneIcon(AppIcons icon)
        : m_icon(icon)
    {}

    /// Every value whose name begins with "sceneIcon", in declaration order.
    static const QList<AppIcons> &sceneIconsList();

    /// The first scene icon whose lower-case name contains the lower-case
    /// tag; `sceneIconDefaultIcon` for no tag or when none contains it.
    static SceneIcon fromTag(const std::optional<QString> &tag);
    static SceneIcon fromAppIcon(AppIcons icon) { return fromTag(SceneIcon(icon).tag()); }

    AppIcons icon() const { return m_icon; }
    /// The name after "sceneIcon", in lower case (the whole name for other values).
    QString tag() const;

    bool operator==(const SceneIcon &) const = default;

private:
    AppIcons m_icon;
};

} // namespace orbilume::presentation
