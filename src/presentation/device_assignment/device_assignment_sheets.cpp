/*
 * Opens the page's side and bottom sheets, each fed from the shared sources and run as a detached
 * task. Opening the line choice or the line control depends on the current state of the
 * assignments and interfaces cubits and does nothing when what it needs is missing. While the line
 * control is open, followLines() hands it newer readings. Choosing a line and closing a position's
 * sheet also stop the identification, so that no device keeps blinking for a place the user has
 * left.
 */
#include "device_assignment_sheets.h"

#include "device_assignment_identification.h"
#include "device_assignment_sheet.h"
#include "device_interface_side_sheet.h"
#include "devices_of_room_section.h"

#include "application/device_assignment/device_assignments_cubit.h"
#include "application/device_interfaces_management/get_device_interface_cubit.h"
#include "core/detach.h"
#include "presentation/devices/interface_control_bottom_sheet.h"
#include "presentation/kit/overlays/qv_bottom_sheet.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_responsive.h"

namespace orbilume::presentation {

// The page is the QObject parent, so this object is deleted along with it and the plain page
// pointer stays usable for that time.
DeviceAssignmentSheets::DeviceAssignmentSheets(DeviceAssignmentsSources sources,
                                               DeviceAssignmentIdentification *identification,
                                               const l10n::AppLocalizations &texts, QWidget *page)
    : QObject(page)
    , m_sources(std::move(sources))
    , m_identification(identification)
    , m_texts(texts)
    , m_page(page)
{}

void DeviceAssignmentSheets::openLineChoice()
{
    const auto &lines = m_sources.interfaces->state();
    // The sheet lists the loaded lines, so before loading there is nothing to show. The page
    // disables its buttons in the same case.
    if (!lines.isLoaded()) {
        return;
    }
    const auto &selected = m_sources.assignments->state().selectedDeviceInterface;
    // The callbacks below share ownership of the cubit, so they do not rely on this object still
    // existing.
    auto assignments = m_sources.assignments;
    auto *sheet = new DeviceInterfaceSideSheet(
        lines, selected ? selected->id() : QString(),
        [assignments](domain::DeviceInterface line, bool on) {
            core::detach(assignments->triggerDaliBroadcast(std::move(line), on),
                         QStringLiteral("switching a DALI line"));
        },
        m_texts);
    const QPointer<DeviceAssignmentIdentification> identification(m_identification);
    // Blinking is stopped before the new line is selected, so the stop happens while the old line
    // is still the chosen one. The id is the sheet's answer.
    core::detach(SideSheetHandler::openSideSheet<QString>(
                     m_page, sheet,
                     [identification, assignments](QString id) -> QCoro::Task<> {
                         if (identification) {
                             identification->stop(
                                 QStringLiteral("device assignment: another line"));
                         }
                         auto selecting = assignments->selectDeviceInterface(id);
                         co_await selecting;
                     }),
                 QStringLiteral("device assignment: line choice"));
}

void DeviceAssignmentSheets::openControlSheet()
{
    // A copy, because the loop below may replace it with the newer reading of the same line from
    // the interfaces cubit. If no entry has this id, or the lines are not loaded, the selected
    // line's own reading is used.
    auto line = m_sources.assignments->state().selectedDeviceInterface;
    if (!line) {
        return;
    }
    const auto &lines = m_sources.interfaces->state();
    if (lines.isLoaded()) {
        for (const auto &entry : lines.usedInterfaceStates) {
            if (entry.deviceInterface.id() == line->id()) {
                line = entry.deviceInterface;
            }
        }
    }
    const QSize window = QvResponsive::windowSize(m_page);
    auto *content =
        new InterfaceControlBottomSheet(*line, *m_sources.commands, *m_sources.clock, m_texts);
    // Held by a guarded pointer that turns null when the content is deleted, so followLines()
    // needs no notice that the sheet was closed.
    m_controlSheet = content;
    auto *sheet = new QvBottomSheet(content, nullptr,
                                    QvResponsive::bottomSheetHeightForLightControl(window), window);
    core::detach(QvBottomSheet::showModal(m_page, sheet),
                 QStringLiteral("device assignment: line control"));
}

// Matches by id against the line selected now. Without an open control sheet, a selected line or
// loaded states, nothing happens.
void DeviceAssignmentSheets::followLines(const application::GetDeviceInterfaceState &state)
{
    const auto &selected = m_sources.assignments->state().selectedDeviceInterface;
    if (m_controlSheet && selected && state.isLoaded()) {
        for (const auto &entry : state.usedInterfaceStates) {
            if (entry.deviceInterface.id() == selected->id()) {
                m_controlSheet->setDeviceInterface(entry.deviceInterface);
            }
        }
    }
}

void DeviceAssignmentSheets::openPositionSheet(const QString &positionId)
{
    auto *sheet = new DeviceAssignmentSheet(m_sources.positionSheet(positionId),
                                            m_sources.editDevicePosition, m_texts);
    core::detach(showPositionSheet(sheet), QStringLiteral("device assignment: position sheet"));
}

// The sheet can outlast this object, so the members are used after the wait only if the guarded
// pointer still holds.
QCoro::Task<> DeviceAssignmentSheets::showPositionSheet(QWidget *sheet)
{
    const QPointer<DeviceAssignmentSheets> self(this);
    auto showing = SideSheetHandler::openSideSheet<bool>(m_page, sheet);
    co_await showing;
    // However it closed: no highlight, nothing blinking.
    if (!self) {
        co_return;
    }
    m_sources.assignments->clearFloorPlanSelection();
    m_identification->stop(QStringLiteral("device assignment: position sheet closed"));
}

void DeviceAssignmentSheets::openRoomSheet(domain::Room room)
{
    if (room.deviceIds().isEmpty()) {
        return;
    }
    // The removal holder is made for this room, and makeEvents() is called for each opening
    // instead of passing on the page's own events holder. Only the identify source is shared as it
    // is.
    auto *sheet = new DevicesOfRoomSection(
        DevicesOfRoomSection::Holders{
            .removal = m_sources.removeFromRoom(room),
            .events = m_sources.makeEvents(),
            .identify = m_sources.identify,
        },
        m_texts);
    core::detach(SideSheetHandler::openSideSheet<bool>(m_page, sheet),
                 QStringLiteral("device assignment: room sheet"));
}

} // namespace orbilume::presentation
