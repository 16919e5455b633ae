#pragma once

#include "application/device_interfaces_management/get_device_interface_state.h"

#include <QWidget>

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvLabel;

/// The side sheet in which the device assignment chooses its DALI line:
/// the lines in use of the given list (narrowed by a MAC search), the chosen
/// one marked. A tap closes the sheet with the line's id; a line's switch
/// turns every device of it on or off. A line that is searching is dimmed
/// and takes neither.
class DeviceInterfaceSideSheet : public QWidget
{
    Q_OBJECT

public:
    DeviceInterfaceSideSheet(application::GetDeviceInterfaceState lines, QString selectedId,
                             std::function<void(domain::DeviceInterface, bool)> broadcast,
                             const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

    void setSearchText(const QString &text);

private:
    void render();

    application::GetDeviceInterfaceState m_lines;
    QString m_selectedId;
    std::function<void(domain::DeviceInterface, bool)> m_broadcast;
    const l10n::AppLocalizations &m_texts;
    QString m_search;
    QWidget *m_list;
};

} // namespace orbilume::presentation
