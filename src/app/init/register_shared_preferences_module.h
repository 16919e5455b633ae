#pragma once

#include "core/shared_preferences_store.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::app {

/// Supplies the preferences store: the platform's, or the in-memory fallback
/// when it cannot be opened (nothing is reported then).
class RegisterSharedPreferencesModule
{
public:
    /// `path` overrides the platform store's location (tests use a temporary file).
    explicit RegisterSharedPreferencesModule(QString path = {});
    QCoro::Task<std::shared_ptr<core::SharedPreferencesStore>> getPrefs() const;

private:
    QString m_path;
};

} // namespace orbilume::app
