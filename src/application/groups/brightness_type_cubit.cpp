/*
 * Keeps the global brightness scale in step with the stored choice, which is applied on
 * construction and on each change.
 */
#include "brightness_type_cubit.h"

namespace orbilume::application {

QString BrightnessTypeState::toString() const
{
    return QStringLiteral("BrightnessTypeState(brightnessType: %1)")
        .arg(domain::toString(brightnessType));
}

// The base is initialised first, so it reads the parameter before the move empties it.
BrightnessTypeCubit::BrightnessTypeCubit(std::shared_ptr<BrightnessTypePreferences> preferences)
    : StateHolder(BrightnessTypeState{preferences->lastBrightnessType()})
    , m_preferences(std::move(preferences))
{
    domain::Brightness::setType(state().brightnessType);
}

QCoro::Task<> BrightnessTypeCubit::setNewBrightnessType(domain::BrightnessType type)
{
    domain::Brightness::setType(type);
    auto alive = lifetime().token();
    auto preferences = m_preferences;
    auto writing = preferences->setLastBrightnessType(type);
    co_await writing;
    // The scale is switched and stored by now; a released holder only skips publishing.
    if (!alive) {
        co_return;
    }
    emit(BrightnessTypeState{type});
}

} // namespace orbilume::application
