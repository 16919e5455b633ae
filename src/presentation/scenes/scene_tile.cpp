/*
 * Builds the scenes page's two kinds of tile, one for a scene and one for a scene group. Both
 * constructors work out one line of detail text, hand it with icon and name to tileContent for the
 * shared layout, wrap the result in their own frame and let fill put that frame, inside a shimmer,
 * over the press area. A tile is a snapshot: nothing here listens for changes, so a new state
 * needs a new tile.
 */
#include "scene_tile.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_stacked_tile.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/scene_icon.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

using domain::Group;

// Matches the scene's group ids against the session's groups, so an id without a known group is
// neither counted nor named. With ids 1, 2 and 9 and only the groups 1 (Office) and 2 (Hall)
// known, the count is 2 and the names are those two.
QString SceneTile::groupsLine(const domain::LightScene &scene,
                              const std::optional<core::OrderedSet<Group>> &groups,
                              const l10n::AppLocalizations &texts)
{
    std::vector<Group> shown;
    if (groups) {
        const core::OrderedSet<QString> ids = scene.groupIds();
        for (const Group &group : *groups) {
            if (ids.contains(group.id())) {
                shown.push_back(group);
            }
        }
    }
    // Three cases end here: the group list is not known yet, the scene has no groups, or none of
    // its ids is in the list.
    if (shown.empty()) {
        return texts.scene_overview_page_no_group();
    }
    // Sorting the copies leaves the caller's set alone; groups that compare equal keep the order
    // of that set.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Group &a, const Group &b) { return a.compareTo(b) < 0; });
    QStringList names;
    for (const Group &group : shown) {
        names.append(group.name().text());
    }
    const auto count = qint64(shown.size());
    // The count is filled in first, then both texts in a single call. QString replaces the markers
    // of one such call together, so a group name that itself contains "%3" is not expanded again.
    return QStringLiteral("%1 %2: %3")
        .arg(count)
        .arg(texts.simple_text_constant_groups(count), names.join(QStringLiteral(", ")));
}

namespace {

/// "Default" at the top right, then, in the middle of the height, the
/// pictogram beside the name and the line under it, a large inset in from
/// the border.
QWidget *tileContent(bool isDefault, AppIcons icon, const QString &name, const QString &line,
                     const l10n::AppLocalizations &texts)
{
    const auto &theme = qvTheme();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // The tile's own padding makes up the rest of the inset.
    const int inset = Insets::px(Insets::lg()) - QvResponsive::listEntryPadding().left();
    column->setContentsMargins(inset, 0, inset, 0);
    column->setSpacing(0);
    // The label exists for other scenes too, just with an empty text, so it can be found by its
    // object name either way.
    auto *defaultLabel = new QvLabel(isDefault ? texts.simple_text_constant_default() : QString(),
                                     theme.texts.caption);
    defaultLabel->setObjectName(QStringLiteral("SceneTileDefault"));
    defaultLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    column->addWidget(defaultLabel);

    auto *row = new QHBoxLayout;
    row->setSpacing(Insets::px(Insets::med()));
    row->addWidget(new QvAppIcon(icon, 25, theme.primaryColor), 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(Insets::px(Insets::xs()));
    auto *title = new QvLabel(name, theme.texts.tileTitle);
    title->setObjectName(QStringLiteral("SceneTileName"));
    title->setMaxLines(2);
    lines->addWidget(title);
    auto *detail = new QvLabel(line, theme.texts.listEntry);
    detail->setObjectName(QStringLiteral("SceneTileGroups"));
    detail->setMaxLines(3);
    lines->addWidget(detail);
    row->addLayout(lines, 1);
    // Equal stretches above and below centre the row in the height that the default label leaves.
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return content;
}

// The tile must not have a layout yet, because a widget takes only one.
void fill(QWidget *tile, QWidget *frame, bool dimmed)
{
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QvShimmer(frame, dimmed));
}

} // namespace

SceneTile::SceneTile(const domain::LightScene &scene, SceneTileOptions options, Actions actions,
                     const l10n::AppLocalizations &texts, QWidget *parent)
    : QvPressArea(std::move(actions), parent)
{
    setObjectName(QStringLiteral("SceneTile"));
    // An absent group list dims the tile, while a present but empty one does not. The "no group"
    // text is therefore shown undimmed only once the list is known.
    const bool dimmed = options.updating || !options.groups;
    setPressEnabled(options.enabled && !dimmed);
    QWidget *content =
        tileContent(scene.isDefault(), SceneIcon::fromTag(scene.iconTag()).icon(),
                    scene.name().text(), groupsLine(scene, options.groups, texts), texts);
    auto *tile = new QvTile(content, options.selected, true);
    // Lifting the width limits lets the surrounding layout decide how wide the tile gets.
    tile->setMinimumWidth(0);
    tile->setMaximumWidth(QWIDGETSIZE_MAX);
    // An empty alignment makes the content fill its layout cell instead of sitting in it at its
    // preferred size.
    tile->layout()->setAlignment(content, Qt::Alignment());
    fill(this, tile, dimmed);
}

SceneGroupTile::SceneGroupTile(const domain::SceneGroup &sceneGroup,
                               const core::OrderedSet<QString> &sceneNames, bool selected,
                               Actions actions, const l10n::AppLocalizations &texts,
                               QWidget *parent)
    : QvPressArea(std::move(actions), parent)
{
    setObjectName(QStringLiteral("SceneGroupTile"));
    // The names are joined in the order of the set that is passed in; no sorting happens here.
    const QString line =
        sceneNames.isEmpty()
            ? texts.input_side_sheet_no_output_scene_available_title()
            : QStringList(sceneNames.begin(), sceneNames.end()).join(QStringLiteral(", "));
    QWidget *content = tileContent(sceneGroup.isDefault(), AppIcons::sceneGroupIcon,
                                   sceneGroup.name().text(), line, texts);
    auto *frame = new QvStackedTile(content, selected);
    frame->setMinimumWidth(0);
    frame->setMaximumWidth(QWIDGETSIZE_MAX);
    frame->layout()->setAlignment(content, Qt::Alignment());
    fill(this, frame, false);
}

} // namespace orbilume::presentation
