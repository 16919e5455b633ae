#pragma once

#include "scene_screen_sources.h"

#include "core/subscription.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// What the group assignment offers and starts with.
struct GroupsAssignmentRequest
{
    core::OrderedSet<QString> availableGroupIds = {};
    core::OrderedSet<QString> selectedGroupIds = {};
    QString title = {};
    /// Groups whose choice cannot be changed.
    core::OrderedSet<QString> readOnlyGroupIds = {};
    QString subTitle = {};
};

/// Picks groups on the floor plan ("AssignGroupsPage"): a tap on a
/// luminaire toggles the group it belongs to, and every luminaire of the
/// chosen groups is drawn selected. The app bar's list button
/// ("AddOutputButton") opens the same choice as a list in a side sheet. The
/// back button closes the page with the chosen group ids; it writes nothing.
class AssignGroupsPage : public QWidget
{
    Q_OBJECT

public:
    AssignGroupsPage(const SceneScreenSources &sources, GroupsAssignmentRequest request,
                     const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~AssignGroupsPage() override;

    const std::shared_ptr<application::AssignGroupsCubit> &holder() const { return m_assign; }

private:
    void followSelection();
    std::optional<core::OrderedSet<QString>> tapped(const QString &devicePositionId);
    void toggleList();

    SceneScreenSources m_sources;
    GroupsAssignmentRequest m_request;
    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::AssignGroupsCubit> m_assign;
    std::shared_ptr<application::SelectedGroupsCubit> m_selection;
    QPointer<QWidget> m_sheet;
    core::Subscription m_selectionStates;
};

/// The group assignment: the assign-groups page over the window, or, when
/// the structure filter holds no rooms to draw, the list in a side sheet
/// (which always answers). The chosen group ids, or none when the page was
/// left otherwise than by its back button.
QCoro::Task<std::optional<core::OrderedSet<QString>>>
showGroupsAssignment(QPointer<QWidget> context, SceneScreenSources sources,
                     const l10n::AppLocalizations &texts, GroupsAssignmentRequest request);

/// The side sheet that picks groups from a list (the floor plan's
/// alternative and the scene details' list view); completes when it closes.
/// `opened` gets the sheet's content, by which the caller can close it.
QCoro::Task<>
showGroupSelectionSideSheet(QPointer<QWidget> context, SceneScreenSources sources,
                            const l10n::AppLocalizations &texts,
                            std::shared_ptr<application::SelectedGroupsCubit> selection,
                            std::optional<core::OrderedSet<domain::Group>> offered,
                            std::function<void(QWidget *)> opened = {});

} // namespace orbilume::presentation
