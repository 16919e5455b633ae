#pragma once

#include "domain/device_interfaces/device_interface.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// One DALI line as a double-width tile: its MAC address (or "DALI line")
/// and lane, and, for a line in use, the scan button, the update and status
/// badges, the device counts and the scan progress, and the line switch when
/// asked for; an available line shows its network information only. A
/// loading tile is dimmed and inert.
class QvDeviceInterfaceTile : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        bool isSelected = false;
        bool isLoading = false;
        int totalLightCount = 0;
        int totalSensorCount = 0;
        int totalSwitchCount = 0;
        std::optional<int> assignedLightCount = std::nullopt;
        std::optional<int> assignedSensorCount = std::nullopt;
        std::optional<int> assignedSwitchCount = std::nullopt;
        std::function<void()> onTap = {};
        std::function<void()> onLongPressed = {};
        /// Without it the scan button is dimmed and inert.
        std::function<void()> onScanButtonPressed = {};
        /// The line switch, which starts off and reports each change;
        /// without it no switch is shown.
        std::function<void(bool)> onSwitchChanged = {};
        bool showErrorBadge = false;
        bool showScanButton = true;
    };

    QvDeviceInterfaceTile(domain::DeviceInterface line, Options options,
                          const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

    bool isSelected() const { return m_options.isSelected; }
    /// The green tick: every assigned count equals its total and the line has devices.
    bool isFullyAssigned() const;

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QWidget *networkInformation(const l10n::AppLocalizations &texts);
    QWidget *technologyRow(const l10n::AppLocalizations &texts);
    /// The technology row's padding, which depends on the window's size.
    void padTechnologyRow();

    domain::DeviceInterface m_line;
    QLayout *m_technologyRow = nullptr;
    Options m_options;
};

} // namespace orbilume::presentation
