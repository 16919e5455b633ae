#pragma once

#include "application/platform_interfaces/app_lifecycle.h"
#include "core/broadcast_channel.h"

#include <QMetaObject>

#include <utility> // before the core headers, which use std::exchange

namespace orbilume::infrastructure {

/// The program's lifecycle from the GUI application's state changes.
class GuiAppLifecycle final : public application::IAppLifecycle
{
public:
    GuiAppLifecycle();
    ~GuiAppLifecycle() override;

    core::Stream<application::AppLifecycleState> changes() const override
    {
        return m_channel.stream();
    }

private:
    core::BroadcastChannel<application::AppLifecycleState> m_channel;
    QMetaObject::Connection m_connection;
};

} // namespace orbilume::infrastructure
