#pragma once

#include "presentation/kit/app_icons.h"

#include <QWidget>

namespace orbilume::domain {
class Group;
class LightScene;
} // namespace orbilume::domain

namespace orbilume::presentation {

/// One output of an input (or of a scene): the title (up to two lines,
/// "AssignedOutputTileTitle") at the start, the icon and the count
/// ("AssignedOutputTileCount") at the end, in a light 1 px frame 80 high;
/// dimmed and inert while loading.
class AssignedOutputTile : public QWidget
{
    Q_OBJECT

public:
    AssignedOutputTile(const QString &title, const QString &count, AppIcons icon, bool isLoading,
                       QWidget *parent = nullptr);

    /// A group with the number of its lights (emergency lights included).
    static AssignedOutputTile *forGroup(const QString &name, int count, bool isLoading);
    /// A scene with the icon of its kind and the number of what it sets.
    static AssignedOutputTile *forScene(AppIcons icon, const QString &name, int count,
                                        bool isLoading);
    /// A scene group shows the default scene icon and its scenes, any other
    /// scene the groups icon and its groups.
    static AssignedOutputTile *forScene(const domain::LightScene &scene);
    static AssignedOutputTile *forGroup(const domain::Group &group);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orbilume::presentation
