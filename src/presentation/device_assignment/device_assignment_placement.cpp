/*
 * Carries out what a tap or long press on the floor plan asks for: making a position blink,
 * assigning the selected devices, opening the position's sheet or adding a new position.
 * onFloorPlanEvent() is the entry point for plan events; it picks the action and returns the ids
 * to highlight. The actions run as detached coroutines, so the returned highlight does not wait
 * for them. What to do depends on whether the position already has devices and on the selection
 * held by the assignments cubit.
 */
#include "device_assignment_placement.h"

#include "device_assignment_identification.h"
#include "device_assignment_sheets.h"
#include "edit_device_position_dialog.h"

#include "application/device_assignment/device_assignments_cubit.h"
#include "core/detach.h"
#include "core/qv_logger.h"
#include "domain/domain_error.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_selection_dialog.h"
#include "presentation/kit/overlays/qv_overlay_host.h"

#include <QPointer>

namespace orbilume::presentation {

using domain::DevicePosition;
using domain::DeviceType;
using domain::StructureType;

namespace {

/// Runs a write the user asked for. A refusal of the gateway reaches the
/// user as the session's error (the page container shows it); here it is
/// only logged, so that nothing is lost and taps go on working.
QCoro::Task<> runLogged(QCoro::Task<> work)
{
    // QCoro rethrows a task's exception where it is awaited, so the try block has to surround the
    // co_await. Other exception types pass through to the caller.
    try {
        co_await work;
    } catch (const domain::DomainErrorException &error) {
        core::QvLogger::instance().logData(QStringLiteral("Device assignment failed: ")
                                               + QString::fromUtf8(error.what()),
                                           core::LogLevel::warning);
    }
}

} // namespace

DeviceAssignmentPlacement::DeviceAssignmentPlacement(
    std::shared_ptr<application::DeviceAssignmentsCubit> assignments,
    std::function<std::shared_ptr<application::EditDevicePosition>()> editDevicePosition,
    DeviceAssignmentIdentification *identification, DeviceAssignmentSheets *sheets,
    const l10n::AppLocalizations &texts, QWidget *page)
    : QObject(page)
    , m_assignments(std::move(assignments))
    , m_editDevicePosition(std::move(editDevicePosition))
    , m_identification(identification)
    , m_sheets(sheets)
    , m_texts(texts)
    , m_page(page)
{}

// The position is a copy taken before any action runs. A tap on an empty position that starts an
// assignment therefore still returns an empty set, even though the position may soon have devices.
std::optional<core::OrderedSet<QString>>
DeviceAssignmentPlacement::onFloorPlanEvent(const application::FloorPlanRenderEvent &event)
{
    if (event.ids.isEmpty()) {
        return core::OrderedSet<QString>();
    }
    const QString id = event.id();
    const std::optional<DevicePosition> position = m_assignments->findDevicePosition(id);
    if (event.isLongPress) {
        onLongPress(event, position);
        // A long press on an element that is already selected returns no set at all, unlike the
        // empty set that clears the highlight.
        if (event.selectedIds.contains(id)) {
            return std::nullopt;
        }
    } else if (position && event.structureType == StructureType::devicePosition) {
        onPositionPressed(*position, event.isSelected());
    }
    // Only an occupied position is highlighted; a room tap clears the highlight.
    if (!position || !position->hasDevices()) {
        return core::OrderedSet<QString>();
    }
    return event.ids;
}

void DeviceAssignmentPlacement::assignToRoom(QString roomId)
{
    core::detach(runLogged(m_assignments->onTapped(StructureType::room, std::move(roomId))),
                 QStringLiteral("device assignment: a room"));
}

void DeviceAssignmentPlacement::onPositionPressed(const DevicePosition &position, bool isSelected)
{
    // An occupied position is only identified, never assigned to: a tap on it drops the device
    // selection, then starts the blinking, or stops it if the position was selected already. An
    // empty position takes the selected devices, and without a selection the tap does nothing.
    const application::DeviceAssignmentsState &state = m_assignments->state();
    if (position.hasDevices()) {
        if (!state.selectedDevices.isEmpty()) {
            m_assignments->clearSelectionAfterFloorPlanDeviceTapped();
        }
        if (isSelected) {
            m_identification->stop(QStringLiteral("device assignment: stop identify"));
        } else {
            m_identification->identifyPosition(position.id());
        }
        return;
    }
    if (state.selectedDevices.isEmpty()) {
        return;
    }
    // The first selected device decides the type for the whole selection. The check above
    // guarantees that there is one.
    const DeviceType type = state.selectedDevices.first()->type();
    core::detach(assignRetypingFirst(position, type),
                 QStringLiteral("device assignment: a position"));
}

QCoro::Task<> DeviceAssignmentPlacement::assignRetypingFirst(DevicePosition position,
                                                             DeviceType type)
{
    const QPointer<DeviceAssignmentPlacement> self(this);
    // With a light selected and a position of type light, this block is skipped and the assignment
    // starts at once. With any other position type the dialog opens first.
    if (type != position.info().type()) {
        // The position is retyped first; another choice ends here.
        auto asking = showEditDevicePositionDialog(m_page, &m_texts, m_editDevicePosition(),
                                                   position.id(), type);
        const std::optional<DeviceType> chosen = co_await asking;
        // A dialog closed without a choice gives an empty optional, which is unequal to any type
        // and so ends here as well. The object is checked first because the page may have closed
        // while the dialog was open.
        if (!self || chosen != type) {
            co_return;
        }
    }
    assignToPosition(position.id());
}

void DeviceAssignmentPlacement::assignToPosition(QString positionId)
{
    core::detach(assignUnderLoader(std::move(positionId)), QStringLiteral("device assignment"));
}

QCoro::Task<> DeviceAssignmentPlacement::assignUnderLoader(QString positionId)
{
    // The holder and the window's overlay finish the work, also once the
    // page is gone.
    const auto assignments = m_assignments;
    // Looked up before the first wait, while the page surely exists. The overlay can vanish during
    // the wait, so the pointer is tested again before each hide. No member is used after the wait,
    // which is why this object needs no such check.
    const QPointer<QvOverlayHost> host = QvOverlayHost::of(m_page);
    if (host) {
        host->showLoader();
    }
    // The task starts running here, but its failure surfaces only at the co_await, inside the try
    // block, so the loader is hidden on that path too.
    auto assigning = assignments->onTapped(StructureType::devicePosition, std::move(positionId));
    try {
        co_await assigning;
    } catch (...) {
        // The overlay goes, and the failure travels on to whoever started
        // the work.
        if (host) {
            host->hideLoader();
        }
        throw;
    }
    if (host) {
        host->hideLoader();
    }
}

void DeviceAssignmentPlacement::onLongPress(const application::FloorPlanRenderEvent &event,
                                            const std::optional<DevicePosition> &position)
{
    // Anything that is not a device position is taken as a room: its id and the pressed point
    // become the place of the new position.
    if (event.structureType != StructureType::devicePosition) {
        askNewPosition(event.id(), event.origin);
        return;
    }
    // Only an occupied position blinks and clears the selection; the sheet opens for an empty one
    // as well.
    if (position && position->hasDevices()) {
        m_identification->identifyPosition(position->id());
        m_assignments->clearSelectionAfterFloorPlanDeviceTapped();
    }
    m_sheets->openPositionSheet(event.id());
}

void DeviceAssignmentPlacement::askNewPosition(QString roomId, QPointF origin)
{
    auto assignments = m_assignments;
    QvDialogOptions<DeviceType> options;
    // Runs once the user has picked a type, so it keeps its own copies of the room, the point and
    // the cubit pointer. A refusal by the gateway is logged inside runLogged() and does not reach
    // the dialog as an exception.
    options.onResult = [assignments, roomId, origin](DeviceType type) {
        return runLogged(assignments->addDevicePosition(roomId, origin, type));
    };
    core::detach(showNewPositionChoice(std::move(options)),
                 QStringLiteral("device assignment: a new position"));
}

QCoro::Task<> DeviceAssignmentPlacement::showNewPositionChoice(QvDialogOptions<DeviceType> options)
{
    // The builder gets a pointer to the texts instead of this object, so it touches no member.
    const l10n::AppLocalizations *texts = &m_texts;
    auto asking = showQvDialog<DeviceType>(
        m_page,
        [texts] {
            std::vector<QvSelectionOption<DeviceType>> choices;
            for (const auto &[label, value] : devicePositionTypeOptions(*texts)) {
                choices.push_back({label, value});
            }
            auto *dialog = new QvSelectionDialog<DeviceType>(
                *texts, texts->device_editor_add_device_position_title(),
                texts->device_editor_add_device_position_subtitle(), std::move(choices),
                QvButtonData<DeviceType>{.text = std::nullopt, .value = DeviceType::light});
            dialog->setObjectName(QStringLiteral("AddDevicePositionDialog"));
            return dialog;
        },
        std::move(options));
    // The chosen type is not read here, as onResult has already dealt with it; the wait only lasts
    // until the dialog is done.
    co_await asking;
}

} // namespace orbilume::presentation
