/*
 * Builds the store in a coroutine that awaits nothing; an exception from the settings store's
 * constructor is what selects the in-memory one.
 */
#include "register_shared_preferences_module.h"

#include "core/memory_shared_preferences.h"
#include "infrastructure/platform/settings_shared_preferences.h"

namespace orbilume::app {

RegisterSharedPreferencesModule::RegisterSharedPreferencesModule(QString path)
    : m_path(std::move(path))
{}

QCoro::Task<std::shared_ptr<core::SharedPreferencesStore>>
RegisterSharedPreferencesModule::getPrefs() const
{
    try {
        co_return std::make_shared<infrastructure::SettingsSharedPreferences>(m_path);
    } catch (...) {
        // A handler may use co_return, but co_await is not allowed here.
        co_return std::make_shared<core::MemorySharedPreferences>();
    }
}

} // namespace orbilume::app
