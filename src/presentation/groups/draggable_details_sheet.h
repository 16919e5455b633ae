#pragma once

#include "application/floor_plan_details/floor_plan_details_sheet_state.h"
#include "core/subscription.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QVariantAnimation;

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class FloorPlanDetailsSheetCubit;
class GroupLightsManagementCubit;
class IdentifyDevicesCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class QvLabel;
class QvTonalButton;

/// What the sheet over a group's floor plan reads and where its settings lead.
struct DetailsSheetSources
{
    std::shared_ptr<application::FloorPlanDetailsSheetCubit> sheet;
    /// The session's identification; the sheet makes its sensors blink.
    std::shared_ptr<application::IdentifyDevicesCubit> identify;
    /// Told when the group's number of lights changed, so that other group
    /// screens reload.
    std::shared_ptr<application::GroupLightsManagementCubit> moving;
    std::function<void()> rename;
    std::function<void()> chooseColor;
    std::function<void()> remove;
    /// Writes the pending changes (Apply).
    std::function<void()> apply;
};

/// The sheet at the bottom right of a group's floor plan
/// ("FloorPlanDetailsSheet"): a panel that is pulled up by its handle (190
/// high at first and at least, at most the whole height) over the button
/// row ("Device selection", or Cancel and Apply). Reduced it shows the
/// title and the device counts with the pending changes; pulled above half
/// the window's height, or expanded by a tap on the handle, it shows the
/// group's settings, or in the selection mode the lights and the sensors
/// with their functions to tick. A tap on the handle moves the panel in
/// one second.
class DraggableDetailsSheet : public QWidget
{
    Q_OBJECT

public:
    DraggableDetailsSheet(DetailsSheetSources sources, const l10n::AppLocalizations &texts,
                          QWidget *parent = nullptr);
    ~DraggableDetailsSheet() override;

    /// Takes its place at the bottom right of its parent.
    void place();
    /// Moves the panel to the whole height (true) or the reduced one and
    /// tells the holder.
    void animateTo(bool expanded);
    bool isAnimating() const;
    int panelHeight() const;
    /// How far the reduced sheet with its buttons reaches up from the bottom.
    int reducedExtent() const;
    /// Shows why Apply failed, above the buttons, until the next Apply or
    /// the end of the selection mode.
    void showApplyFailure(const QString &text);
    void hideApplyFailure();

    /// The width of the sheet in a window of this size.
    static int widthIn(QSize window);
    /// The reduced height in a window of 190 / this height of the screen's.
    static constexpr int kReducedHeight = 190;

private:
    void render();
    void renderContent(const application::FloorPlanDetailsSheetState &state);
    QWidget *reducedContent(const application::FloorPlanDetailsSheetState &state);
    QWidget *overviewContent(const application::FloorPlanDetailsSheetState &state);
    QWidget *selectionContent(const application::FloorPlanDetailsSheetState &state);
    QWidget *sensorEntry(const application::FloorPlanDetailsSheetState &state,
                         const domain::AnyPhysicalDevice &sensor);
    QWidget *handle(bool expanded);
    QWidget *devicesRow(const application::FloorPlanDetailsSheetState &state) const;
    void identifyShownSensors(const application::FloorPlanDetailsSheetState &state);
    int availableHeight() const;
    int reducedHeight() const;
    void setPanelHeight(int height);
    void dragBy(int dy);
    void dragEnded();

    DetailsSheetSources m_sources;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_panel;
    QScrollArea *m_scroll;
    QWidget *m_buttonRow;
    QvLabel *m_failure;
    QvTonalButton *m_trigger;
    QWidget *m_selectionButtons;
    QvTonalButton *m_apply;
    QVariantAnimation *m_animation;
    /// The panel's height; none while it is reduced.
    std::optional<int> m_height;
    int m_dragStartHeight = 0;
    bool m_sensorsOpen = false;
    std::optional<application::FloorPlanDetailsSheetState> m_shown;
    std::optional<std::pair<application::FloorPlanDetailsSheetState::Devices,
                            application::FloorPlanDetailsSheetState::Devices>>
        m_identified;
    int m_assignedLights = -1;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
