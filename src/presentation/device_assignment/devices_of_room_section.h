#pragma once

#include "core/subscription.h"

#include <QWidget>

#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class EventManagementCubit;
class IdentifyDevicesCubit;
class RemoveFromRoomCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// The side sheet that takes devices out of a room: the room's devices by
/// kind, the chosen ones blinking, and "Remove". It closes itself once the
/// room has no devices left; closing it stops every identification and
/// closes its own holders (the session's identify holder stays).
class DevicesOfRoomSection : public QWidget
{
    Q_OBJECT

public:
    struct Holders
    {
        /// The sheet's own.
        std::shared_ptr<application::RemoveFromRoomCubit> removal;
        /// The sheet's own.
        std::shared_ptr<application::EventManagementCubit> events;
        std::shared_ptr<application::IdentifyDevicesCubit> identify;
    };

    DevicesOfRoomSection(Holders holders, const l10n::AppLocalizations &texts,
                         QWidget *parent = nullptr);
    ~DevicesOfRoomSection() override;

private:
    bool roomEmptied() const;
    void react();
    void render();

    Holders m_holders;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_devicesSlot;
    QWidget *m_remove;
    core::Subscription m_reactions;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
