#pragma once

#include "device_section.h"

#include <QWidget>

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvAppIcon;

/// A double-width device count tile ("ExpandableDeviceTile") that opens to
/// show, inside its frame, a divider and its content below the title; a
/// tap on the title opens or closes it and reports the new state, so that a
/// rebuilt tile can open as before.
class ExpandableDeviceTile : public QWidget
{
    Q_OBJECT

public:
    ExpandableDeviceTile(DeviceTileInfo kind, int count, bool open, QWidget *content,
                         std::function<void(bool open)> onToggled,
                         const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }

private:
    void setOpen(bool open);

    QWidget *m_tile;
    QWidget *m_divider;
    QWidget *m_content;
    QvAppIcon *m_arrow;
    std::function<void(bool)> m_onToggled;
    bool m_open = false;
};

} // namespace orbilume::presentation
