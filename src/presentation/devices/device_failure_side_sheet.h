#pragma once

#include "domain/devices/physical_device.h"

#include <QWidget>

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The side sheet of one physical device: its kind, error state and DALI
/// short address, and the row that deletes it (inert for the gateway's own
/// pushbutton).
class DeviceFailureSideSheet : public QWidget
{
    Q_OBJECT

public:
    DeviceFailureSideSheet(domain::AnyPhysicalDevice device, const l10n::AppLocalizations &texts,
                           std::function<void(domain::AnyPhysicalDevice)> onDelete,
                           QWidget *parent = nullptr);

    /// The device named for a question: its kind, its name when it has one
    /// and its DALI short address when it has one.
    static QString label(const domain::PhysicalDevice &device, const l10n::AppLocalizations &texts);
};

} // namespace orbilume::presentation
