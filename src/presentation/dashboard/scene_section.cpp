/*
 * Draws the scenes as a body widget that is thrown away and rebuilt on each state change, so no
 * tile ever has to be updated in place. The constructor subscribes render() to the scene, group
 * and optional filter streams, starts loading the scenes and draws once. render() reads the scene
 * state, drops the entries that do not belong here, sorts the rest and hands them to a grid. The
 * grid asks for one tile per index, and a tap on a tile goes to the management cubit. Results of a
 * tap come back only through the streams, which start the next render().
 */
#include "scene_section.h"

#include "dashboard_item.h"

#include "application/groups/get_groups_cubit.h"
#include "application/scenes/get_scenes_cubit.h"
#include "application/scenes/scene_management_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_stacked_tile.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/scene_icon.h"
#include "presentation/kit/space.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace orbilume::presentation {

using application::GetScenesStatus;
using application::SceneState;
using domain::LightSceneType;

namespace {

/// The icon and the name (with "Default" under the default scene).
QWidget *sceneContent(const domain::LightScene &scene, const l10n::AppLocalizations &texts)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::xs()));
    // The icon tag counts only for scenes that are not groups; a group gets the common group icon
    // whatever its tag says.
    const AppIcons icon = scene.type() == LightSceneType::scenegroup
                              ? AppIcons::sceneGroupIcon
                              : SceneIcon::fromTag(scene.iconTag()).icon();
    column->addWidget(new QvAppIcon(icon, 25, qvTheme().primaryColor), 0, Qt::AlignHCenter);
    auto *name = new QvLabel(scene.name().text(), qvTheme().texts.sceneContentText);
    name->setObjectName(QStringLiteral("DashboardSceneName"));
    name->setMaxLines(2);
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    // The label joins the column for every scene; for one that is not the default its text is just
    // empty.
    auto *isDefault =
        new QvLabel(scene.isDefault() ? texts.simple_text_constant_default() : QString(),
                    qvTheme().texts.sceneContentText.withColor(qvTheme().hintColor));
    isDefault->setAlignment(Qt::AlignHCenter);
    column->addWidget(isDefault);
    return content;
}

/// A scene or scene-group tile: dimmed and inert while loading or updating,
/// a tap triggers it.
class DashboardSceneTile : public QWidget
{
public:
    // A tile never changes its inert state after construction. When an entry stops updating,
    // render() builds a new tile for it.
    DashboardSceneTile(const SceneState &entry, bool triggeredLast, bool loading,
                       std::function<void()> onTap, const l10n::AppLocalizations &texts)
        : m_inert(loading || entry.isUpdating)
        , m_onTap(std::move(onTap))
    {
        const bool group = entry.scene.type() == LightSceneType::scenegroup;
        setObjectName(group ? QStringLiteral("DashboardSceneGroupTile")
                            : QStringLiteral("DashboardSceneTile"));
        QWidget *content = sceneContent(entry.scene, texts);
        // Both branches of the conditional need one common type, so the first is cast to QWidget
        // and the second converts to it.
        QWidget *tile = group ? static_cast<QWidget *>(new QvStackedTile(content, triggeredLast))
                              : new QvTile(content, triggeredLast);
        // Lifts the width limits of the tile, so that the layout alone decides how wide it is
        // within its grid cell.
        tile->setMinimumWidth(0);
        tile->setMaximumWidth(QWIDGETSIZE_MAX);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QvShimmer(tile, m_inert));
        if (!m_inert) {
            setCursor(Qt::PointingHandCursor);
        }
    }

protected:
    // Accepting the press makes this widget the receiver of the matching release. QWidget would
    // ignore the press by default and pass it on to the parent, and the tap would be lost.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap counts on release and only inside the tile, so dragging off before letting go
        // cancels it. The position is relative to this widget, as is rect().
        if (!m_inert && event->button() == Qt::LeftButton
            && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
    }

private:
    bool m_inert;
    std::function<void()> m_onTap;
};

} // namespace

SceneSection::SceneSection(SceneSectionSources sources, const l10n::AppLocalizations &texts,
                           QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("SceneSection"));
    // This layout has to exist before the first render(), which adds the body to it.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The subscriptions come before getAllScenes(), so that no state sent out while loading is
    // missed.
    m_sceneStates = follow(this, m_sources.scenes->stream(), &SceneSection::render);
    m_groupStates = follow(this, m_sources.groups->stream(), &SceneSection::render);
    // Without a filter cubit this subscription stays empty, and render() takes its unfiltered
    // paths.
    if (m_sources.filter) {
        m_filterStates = follow(this, m_sources.filter->stream(), &SceneSection::render);
    }
    core::detach(m_sources.scenes->getAllScenes(), QStringLiteral("loading scenes"));
    // Draws the current state at once instead of waiting for the next one from a stream.
    render();
}

SceneSection::~SceneSection() = default;

void SceneSection::render()
{
    // Deleting the body deletes its child widgets too and takes it out of the layout; on the first
    // call it is null and nothing happens. The pointer must be cleared here because the error path
    // returns without a new body, and the next call would otherwise delete the old one again.
    delete m_body;
    m_body = nullptr;
    const application::GetScenesState &state = m_sources.scenes->state();
    if (state.status == GetScenesStatus::error) {
        return;
    }
    // Every status other than error and sceneStatesAvailable counts as loading, and then a single
    // placeholder entry stands in for the list.
    const bool loading = state.status != GetScenesStatus::sceneStatesAvailable;
    std::vector<SceneState> entries;
    if (loading) {
        entries.push_back(SceneState{
            domain::LightScene::createForLoading(m_texts.simple_text_constant_loading()), true});
    } else if (state.sceneStates) {
        // Schedules and threshold switches keep their scenes to themselves.
        const auto sceneOf = [](const SceneState &entry) -> const domain::LightScene & {
            // Tells the filter where the scene sits in an entry, so that whole entries come back
            // with their updating flag.
            return entry.scene;
        };
        const core::OrderedSet<SceneState> shown =
            m_sources.filter ? m_sources.filter->filterSceneStates(*state.sceneStates, sceneOf)
                             : *state.sceneStates;
        for (const SceneState &entry : shown) {
            const LightSceneType type = entry.scene.type();
            // This runs after the structure filter, so entries can end up empty even if the filter
            // let something through.
            if (type != LightSceneType::schedule && type != LightSceneType::threshold) {
                entries.push_back(entry);
            }
        }
    }
    // A site without scenes has nothing a filter could hide.
    const bool filtered =
        m_sources.filter && m_sources.filter->state().filterActive && state.sceneStates
        && std::any_of(
            state.sceneStates->begin(), state.sceneStates->end(), [](const SceneState &entry) {
                // Looks at the unfiltered states, with the same exclusions as the list above. With
                // an active filter and three schedule scenes the result is false, and the tile for
                // a site without scenes appears; with one ordinary scene in another room it is
                // true, and the tile for filtered scenes appears.
                const LightSceneType type = entry.scene.type();
                return type != LightSceneType::schedule && type != LightSceneType::threshold;
            });
    // A negative result puts the first scene ahead. Scenes that compare equal keep the order they
    // arrived in, so they do not swap places between two renders.
    std::stable_sort(entries.begin(), entries.end(), [](const SceneState &a, const SceneState &b) {
        return domain::SceneGroup::sortSceneGroupsBeforeLightScenes(a.scene, b.scene) < 0;
    });

    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addItem(VSpace::lg());
    QWidget *content = nullptr;
    if (entries.empty() && filtered) {
        content = QvEmptyListTiles::noFilteredScenes(m_texts);
        content->setObjectName(QStringLiteral("NoFilteredScenesInfoTile"));
    } else if (entries.empty()) {
        // Without its create button: scenes are made on the scenes tab.
        content = new QvInfoTile(QvInfoTileOptions{
            .title = m_texts.scene_overview_page_no_scenes_title(),
            .text = m_texts.scene_overview_page_no_scenes_text(),
            .icon = AppIcons::sceneIconDefaultIcon,
        });
        content->setObjectName(QStringLiteral("NoScenesInfoTile"));
    } else {
        // Empty until a scene has been triggered; the comparison below then yields false and no
        // tile is drawn as selected.
        const std::optional<domain::LightScene> last = state.lastTriggeredScene;
        auto management = m_sources.management;
        // The builder holds its own copies of the entries and the last scene, because a lazy grid
        // can ask for tiles after this method has returned and its locals are gone.
        content = new QvGridView(
            [this, entries, last, loading, management](int index) -> QWidget * {
                const SceneState &entry = entries.at(index);
                const domain::LightScene scene = entry.scene;
                return new DashboardSceneTile(
                    entry, last && last->id() == scene.id(), loading,
                    [management, scene] {
                        // The handler owns the scene and shares the cubit, so it depends on
                        // neither the entries nor this section.
                        core::detach(management->triggerScenes({scene}),
                                     QStringLiteral("triggering a scene"));
                    },
                    m_texts);
            },
            static_cast<int>(entries.size()), QvResponsive::sceneTileHeight(),
            QvGridViewOptions{.aspectRatio = 1.0, .lazy = true});
        content->setObjectName(QStringLiteral("SceneList"));
    }
    column->addWidget(new DashboardItem(m_texts.simple_text_constant_scenes(2),
                                        AppIcons::sceneIconDefaultIcon, content));
    layout()->addWidget(m_body);
}

} // namespace orbilume::presentation
