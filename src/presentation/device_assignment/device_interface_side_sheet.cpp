/*
 * Shows the known lines as a column of tiles that typing a MAC address narrows. Each change of the
 * text goes through setSearchText into render, which drops the tiles and builds them anew from the
 * list of lines handed in at construction. That list is never replaced here, so an open sheet
 * keeps the counts and names it was opened with. A tap on a tile leaves through the sheet's
 * result, a switch through the broadcast callback, which leaves the sheet open.
 */
#include "device_interface_side_sheet.h"

#include "application/device_interfaces_management/device_interface_filter.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_device_interface_tile.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_mac_filter_input_field.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/widget_utils.h"

#include <QPointer>
#include <QVBoxLayout>

namespace orbilume::presentation {

using domain::DeviceInterface;

DeviceInterfaceSideSheet::DeviceInterfaceSideSheet(
    application::GetDeviceInterfaceState lines, QString selectedId,
    std::function<void(DeviceInterface, bool)> broadcast, const l10n::AppLocalizations &texts,
    QWidget *parent)
    : QWidget(parent)
    , m_lines(std::move(lines))
    , m_selectedId(std::move(selectedId))
    , m_broadcast(std::move(broadcast))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("DeviceInterfaceSideSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *title = new QvLabel(texts.simple_text_constant_dali_lane(),
                              qvTheme().texts.sectionHeader.withSize(18));
    column->addWidget(title);
    column->addSpacing(Insets::px(Insets::med()));
    auto *search = new QvMacFilterInputField(
        texts.simple_text_constant_mac_address(), [](const QString &) {},
        [this](const QString &text) { setSearchText(text); });
    search->setObjectName(QStringLiteral("MacSearchTextField"));
    search->setMaximumWidth(300);
    column->addWidget(search);
    column->addSpacing(Insets::px(Insets::med()));
    // The list and its box layout must exist before the first render, which fetches that layout
    // and fills it.
    m_list = new QWidget;
    new QVBoxLayout(m_list);
    m_list->layout()->setContentsMargins(0, 0, 0, 0);
    m_list->layout()->setSpacing(0);
    auto *scroll = new QvScrollArea(m_list);
    column->addWidget(scroll, 1);
    render();
}

void DeviceInterfaceSideSheet::setSearchText(const QString &text)
{
    m_search = text;
    render();
}

void DeviceInterfaceSideSheet::render()
{
    // The cast holds because the constructor gives m_list a QVBoxLayout and nothing here replaces
    // it.
    auto *layout = static_cast<QVBoxLayout *>(m_list->layout());
    // Without this, every typed character would append another set of tiles below the stretch of
    // the previous pass.
    clearLayout(layout);
    const auto shown = application::DeviceInterfaceFilter::filterDeviceInterfaceStatesByMac(
        m_lines.usedInterfaceStates, m_search);
    // The tile callbacks hold this guarded pointer instead of a bare this: it turns null once the
    // sheet is destroyed, and a late tap or switch then does nothing.
    const QPointer<DeviceInterfaceSideSheet> self(this);
    for (const application::DeviceInterfaceState &entry : shown) {
        // A copy, because the callbacks run after render has returned and its filtered list is
        // gone.
        const DeviceInterface line = entry.deviceInterface;
        const bool searching = line.scanInformation().active;
        QvDeviceInterfaceTile::Options options{
            .isSelected = line.id() == m_selectedId,
            .totalLightCount = entry.totalLightCount,
            .totalSensorCount = entry.totalSensorCount,
            .totalSwitchCount = entry.totalSwitchCount,
            .assignedLightCount = entry.assignedLightCount,
            .assignedSensorCount = entry.assignedSensorCount,
            .assignedSwitchCount = entry.assignedSwitchCount,
            .onTap =
                [self, line] {
                    if (self) {
                        QvSideSheet::closeWithResult(line.id(), self);
                    }
                },
            .onSwitchChanged =
                [self, line](bool on) {
                    // Calling an empty std::function throws, so a sheet made without a broadcast
                    // ignores the switch.
                    if (self && self->m_broadcast) {
                        self->m_broadcast(line, on);
                    }
                },
            .showScanButton = false,
        };
        auto *tile = new QvDeviceInterfaceTile(line, options, m_texts);
        tile->setObjectName(QStringLiteral("QvDeviceInterfaceTile"));
        tile->setFixedHeight(200);
        auto *dimmed = new QvShimmer(tile, searching);
        layout->addSpacing(Insets::px(Insets::sm()));
        layout->addWidget(dimmed);
        layout->addSpacing(Insets::px(Insets::sm()));
    }
    // Takes the spare height, so that a few tiles stay at the top instead of spreading over the
    // sheet.
    layout->addStretch();
}

} // namespace orbilume::presentation
