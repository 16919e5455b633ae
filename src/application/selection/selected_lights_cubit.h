#pragma once

#include "selection_cubit.h"

#include "core/event_bus.h"
#include "domain/devices/logical_device.h"

namespace orbilume::application {

struct IdentifyEvent;

enum class AutoplayUpdateIndex
{
    prev,
    zero,
    next,
};

/// The lights picked on the group-details page, with autoplay: a walk
/// through the group's lights one at a time. A light whose identification
/// stops is deselected, unless autoplay runs.
class SelectedLightsCubit : public SelectionCubit<domain::Light>
{
public:
    explicit SelectedLightsCubit(const core::EventBus &bus);

    /// These three switch autoplay off first.
    void select(const Set &lights) override;
    void deselect(const Set &lights) override;
    void clearSelection() override;

    bool autoplay() const { return m_autoplay; }
    int autoplayIndex() const { return m_autoplayIndex; }
    const Set &autoplayLights() const { return m_autoplayLights; }

    /// Switching on selects the first light.
    void setAutoplay(bool on);
    /// Selects the next, the previous (wrapping round) or the first light
    /// alone. Does nothing while there are no lights to walk.
    void autoplayUpdateIndex(AutoplayUpdateIndex value);
    /// The order autoplay walks: the four light sets of a loaded group.
    void updateLights(const Set &tunableWhite, const Set &dimmable, const Set &onOff,
                      const Set &emergency);
    /// After the selected light was moved away: the same position now holds
    /// the next light, which is selected; with no lights left autoplay ends.
    void lightAssignedSuccessful();

private:
    void handleIdentifyEvent(const IdentifyEvent &event);
    void selectAutoplayLight();

    bool m_autoplay = false;
    int m_autoplayIndex = 0;
    Set m_autoplayLights;
};

} // namespace orbilume::application
