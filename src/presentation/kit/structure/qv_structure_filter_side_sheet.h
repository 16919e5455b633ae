#pragma once

#include "core/subscription.h"
#include "domain/groups/group.h"
#include "presentation/kit/qv_text_icon_button.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class StructureFilterCubit;
class StructureFilterSideSheetCubit;
struct FilterParams;
} // namespace orbilume::application

namespace orbilume::presentation {

class FloorPlanToggleButton;
class StructureSelectionTree;

/// What the structure filter's sheet and button work with: the session's
/// filter, a maker of the sheet's own holder, and the texts.
struct StructureFilterSources
{
    std::shared_ptr<application::StructureFilterCubit> filter;
    std::function<std::shared_ptr<application::StructureFilterSideSheetCubit>(
        application::FilterParams)>
        makeSheetHolder;
    std::shared_ptr<const l10n::AppLocalizations> texts;
    /// Set on the inputs page's floor plan: its sheet lists the groups by
    /// room, and a group opens its floor-plan details.
    std::function<void(domain::Group)> openGroup = {};
};

/// How the structure filter's content is shown.
struct QvStructureFilterSideSheetOptions
{
    bool showViewToggle = false;
    /// The form embedded in an expandable entry: no header, and a small
    /// reset button that only resets the filter.
    bool isExpansionTile = false;
    bool isGroupsPage = false;
    bool closeOnFloorPlanChange = false;
    /// Runs after the filter was reset (the embedded entry collapses).
    std::function<void()> afterReset = {};
};

/// The side sheet that picks the floor or room the pages are filtered by,
/// with the list/floor-plan toggle when asked for and possible, and
/// "Reset filter". A toggle change reaches the filter as the notification
/// of the toggle, which this sheet catches.
class QvStructureFilterSideSheet : public QWidget
{
    Q_OBJECT

public:
    QvStructureFilterSideSheet(StructureFilterSources sources,
                               QvStructureFilterSideSheetOptions options,
                               QWidget *parent = nullptr);
    ~QvStructureFilterSideSheet() override;

protected:
    bool event(QEvent *event) override;

private:
    void render();
    void renderReset();
    void select(const QString &id);

    StructureFilterSources m_sources;
    std::shared_ptr<application::StructureFilterSideSheetCubit> m_sheet;
    bool m_showViewToggle;
    bool m_closeOnFloorPlanChange;
    FloorPlanToggleButton *m_toggle = nullptr;
    StructureSelectionTree *m_tree = nullptr;
    QWidget *m_noStructure = nullptr;
    QWidget *m_groupsSlot = nullptr;
    QWidget *m_reset = nullptr;
    core::Subscription m_states;
    core::Subscription m_filterStates;
};

/// Opens the structure filter side sheet; the toggle shows only when asked
/// for and the filter allows it (premium gateway, structure with geometry).
void openStructureFilter(QPointer<QWidget> context, StructureFilterSources sources,
                         bool isGroupsPage, bool showViewToggle,
                         bool closeOnFloorPlanChange = false);

/// The title row of the expandable filter entry: the filter icon
/// (highlighted while a filter is active), a gap and the text "Filter".
class QvFilterEntry : public QWidget
{
    Q_OBJECT

public:
    explicit QvFilterEntry(StructureFilterSources sources, QWidget *parent = nullptr);

private:
    void renderIcon();

    StructureFilterSources m_sources;
    QLabel *m_icon;
    core::Subscription m_states;
};

/// The expandable "Filter" entry of other side sheets: open, it shows the
/// structure filter in its embedded form in a box a third of the window
/// high; resetting the filter closes it again.
class StructureFilterExpansionTile : public QWidget
{
    Q_OBJECT

public:
    StructureFilterExpansionTile(StructureFilterSources sources, bool showViewToggle,
                                 QWidget *parent = nullptr);

    bool isExpanded() const { return m_body != nullptr; }
    void setExpanded(bool expanded);

private:
    StructureFilterSources m_sources;
    bool m_showViewToggle;
    QVBoxLayout *m_column;
    QLabel *m_arrow;
    QWidget *m_body = nullptr;
};

/// The header of side sheets that filter by the structure: the sheet's
/// title above the expandable filter entry. `onFocusLost` runs whenever the
/// header leaves the screen or the program leaves the foreground.
class QvSideSheetFilterHeader : public QWidget
{
    Q_OBJECT

public:
    QvSideSheetFilterHeader(const QString &title, std::function<void()> onFocusLost,
                            bool showViewToggle, StructureFilterSources sources,
                            QWidget *parent = nullptr);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    std::function<void()> m_onFocusLost;
};

/// The filter button of the overview pages: the filter icon, highlighted
/// while a filter is active, and on larger windows the text "Filter".
class QvFilterButton : public QvTextIconButton
{
    Q_OBJECT

public:
    QvFilterButton(StructureFilterSources sources, bool showViewToggle, bool isGroupsPage,
                   bool closeOnFloorPlanChange, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void renderIcon();

    StructureFilterSources m_sources;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
