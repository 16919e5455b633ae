#include "toggle_scene_observer.h"

namespace orbilume::application {

namespace {

quint64 nextSerial()
{
    // Everything runs on the UI thread.
    static quint64 serial = 0;
    return ++serial;
}

} // namespace

ToggleSceneObserver::ToggleSceneObserver(bool value)
    : m_value(value)
    , m_serial(nextSerial())
{}

} // namespace orbilume::application
