/*
 * Keeps the picked lights of a group and can walk through them one by one. updateLights() supplies
 * the list, m_autoplayIndex is the position in it, and selectAutoplayLight() makes the light there
 * the whole selection. Manual changes end the walk, while the walk's own steps call
 * changeSelection() directly and so leave autoplay running.
 */
#include "selected_lights_cubit.h"

#include "application/devices/identify_event.h"
#include "core/event_listeners.h"

namespace orbilume::application {

using domain::Light;

SelectedLightsCubit::SelectedLightsCubit(const core::EventBus &bus)
{
    core::listenToEvent<IdentifyEvent>(
        listeners(), bus, [this](const IdentifyEvent &event) { handleIdentifyEvent(event); });
}

void SelectedLightsCubit::select(const Set &lights)
{
    setAutoplay(false);
    SelectionCubit::select(lights);
}

void SelectedLightsCubit::deselect(const Set &lights)
{
    setAutoplay(false);
    SelectionCubit::deselect(lights);
}

void SelectedLightsCubit::clearSelection()
{
    setAutoplay(false);
    SelectionCubit::clearSelection();
}

void SelectedLightsCubit::setAutoplay(bool on)
{
    if (on == m_autoplay) {
        return;
    }
    m_autoplay = on;
    if (on) {
        autoplayUpdateIndex(AutoplayUpdateIndex::zero);
    }
}

void SelectedLightsCubit::autoplayUpdateIndex(AutoplayUpdateIndex value)
{
    const int count = int(m_autoplayLights.size());
    if (count == 0) {
        return;
    }
    switch (value) {
    case AutoplayUpdateIndex::next: m_autoplayIndex = (m_autoplayIndex + 1) % count; break;
    case AutoplayUpdateIndex::prev:
        // In C++ the remainder of a negative number is negative, hence the added count: from index
        // 0 of 4 lights, -1 % 4 is -1, plus 4 is 3, the last light.
        m_autoplayIndex = ((m_autoplayIndex - 1) % count + count) % count;
        break;
    case AutoplayUpdateIndex::zero: m_autoplayIndex = 0; break;
    }
    selectAutoplayLight();
}

void SelectedLightsCubit::updateLights(const Set &tunableWhite, const Set &dimmable,
                                       const Set &onOff, const Set &emergency)
{
    m_autoplayLights.clear();
    for (const Set *lights : {&tunableWhite, &dimmable, &onOff, &emergency}) {
        m_autoplayLights.insertAll(*lights);
    }
}

void SelectedLightsCubit::lightAssignedSuccessful()
{
    if (m_autoplay && !m_autoplayLights.isEmpty()) {
        // Expects updateLights() to have run with the shortened list. If the last of three lights
        // was moved, index 2 exceeds 1 and the walk restarts at 0.
        if (m_autoplayIndex > int(m_autoplayLights.size()) - 1) {
            m_autoplayIndex = 0;
        }
        selectAutoplayLight();
    }
    if (m_autoplayLights.isEmpty()) {
        m_autoplay = false;
        changeSelection({});
    }
}

void SelectedLightsCubit::selectAutoplayLight()
{
    // Callers make sure that the list is not empty and the index lies within it.
    changeSelection(Set{m_autoplayLights.toVector().at(size_t(m_autoplayIndex))});
}

void SelectedLightsCubit::handleIdentifyEvent(const IdentifyEvent &event)
{
    // deselect() would switch autoplay off, so a stop event must not get that far during the walk.
    if (m_autoplay || event.type != IdentifyEventType::identifyStop) {
        return;
    }
    Set stopped;
    for (const QString &id : event.ids) {
        if (!isSelected(id)) {
            continue;
        }
        for (const Light &light : m_autoplayLights) {
            if (light.id() == id) {
                stopped.insert(light);
                break;
            }
        }
    }
    deselect(stopped);
}

} // namespace orbilume::application
