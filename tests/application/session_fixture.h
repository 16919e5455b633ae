#pragma once

// A login holder wired as the program wires it, against a stand-in gateway
// on its own loopback address: the REST connection adapter, the user
// repository on the system API and the firmware status read of the OTA
// resource. The session scope registers what a test puts into
// `sessionRegistrations`.

#include "application/credentials/connection_preferences.h"
#include "application/session/orbilume_connection_cubit.h"
#include "application/session/scope_service.h"
#include "core/event_bus.h"
#include "domain/orbilume_system/orbilume_connection_service.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"
#include "domain/orbilume_system/orbilume_initial_configuration_loader.h"
#include "infrastructure/orbilume_connection/firmware_update_status_read.h"
#include "infrastructure/orbilume_connection/rest_connection_adapter.h"
#include "infrastructure/repositories/rest_user_repository.h"
#include "infrastructure/rest_api/gateway_fixture.h"
#include "infrastructure/rest_api/rest_api/show_children_configuration_loader.h"
#include "support/domain/fake_firmware_ports.h"
#include "support/domain/fake_secure_storage.h"
#include "support/platform/fake_platform_info.h"
#include "support/platform/fake_preferences.h"

#include <stdexcept>

namespace orbilume::test {

inline const QString kController = QStringLiteral("controller");
inline const QString kControllerPassword = QStringLiteral("Contr0l-pass");

/// The firmware status as the login reads it: one read of the OTA resource.
class StandInFirmwareStatus final : public domain::OrbilumeFirmwareUpdateAdapter
{
public:
    explicit StandInFirmwareStatus(std::shared_ptr<infrastructure::ISystemRestApi> systemApi)
        : m_systemApi(std::move(systemApi))
    {}

    QCoro::Task<> updateFirmware(domain::Firmware, std::function<void()>) override
    {
        throw std::logic_error("no update in these tests");
        // Never reached, but it makes the function a coroutine: the exception is kept in the
        // returned task and surfaces where that is awaited, not at the call.
        co_return;
    }
    QCoro::Task<> finishFirmwareUpdate() override { co_return; }
    QCoro::Task<domain::FirmwareUpdateInformation>
    getFirmwareUpdateInformation(bool increasedTimeout) override
    {
        // Not a coroutine itself: the task of the free function is handed on as it is.
        return infrastructure::readFirmwareUpdateInformation(m_systemApi, increasedTimeout, 0);
    }
    core::Stream<domain::FirmwareUpdateInformation> firmwareUpdateInformation() const override
    {
        return {};
    }
    QCoro::Task<> copyFirmwareAssetsToDocuments() override { co_return; }

private:
    std::shared_ptr<infrastructure::ISystemRestApi> m_systemApi;
};

/// The current show-children loader behind the domain port.
class ShowChildrenLoader final : public domain::OrbilumeInitialConfigurationLoader
{
public:
    explicit ShowChildrenLoader(std::shared_ptr<infrastructure::IRestCaller> caller)
        : m_loader(std::make_shared<infrastructure::ShowChildrenConfigurationLoader>(
            std::make_shared<infrastructure::RestShowChildrenApi>(std::move(caller)),
            infrastructure::ShowChildrenFillTargets{}))
    {}

    QCoro::Task<> loadConfiguration() override { return m_loader->loadConfiguration(); }

private:
    std::shared_ptr<infrastructure::ShowChildrenConfigurationLoader> m_loader;
};

// Members are initialised in the order they are declared and destroyed in reverse, so a member may
// use only those above it and the inherited ones.
struct SessionFixture : GatewayFixture
{
    // The body runs after all members are built, so the cubit already exists when the user and the
    // fresh flag are set; they count for requests sent from then on.
    explicit SessionFixture(bool freshlySetUp = false)
    {
        standIn->addUser(kController, kControllerPassword);
        standIn->setFreshlySetUp(freshlySetUp);
    }

    /// Logs in and waits for the outcome.
    void login(const QString &user = QStringLiteral("administrator"),
               const QString &password = kStandInPassword,
               std::optional<QString> serialNumber = std::nullopt)
    {
        // The cubit takes the password before the user, the reverse of login(). Both are QString,
        // so a swap would still compile.
        run(cubit->connect(host, password, user, std::move(serialNumber)));
    }
    void logout() { run(cubit->disconnect()); }

    std::shared_ptr<FakePlatformInfo> platformInfo = std::make_shared<FakePlatformInfo>();
    // The adapter gets a plain pointer to the registry. That holds because the registry belongs to
    // the base class and is destroyed after the members here.
    std::shared_ptr<infrastructure::RestConnectionAdapter> adapter =
        std::make_shared<infrastructure::RestConnectionAdapter>(systemApi, networkApi, platformInfo,
                                                                monitor, caller, clock, &registry);
    std::shared_ptr<domain::OrbilumeConnectionService> service =
        std::make_shared<domain::OrbilumeConnectionService>(adapter);
    std::shared_ptr<domain::OrbilumeFirmwareUpdateService> firmwareUpdate =
        std::make_shared<domain::OrbilumeFirmwareUpdateService>(
            std::make_shared<FakeLocalFirmwareStorage>(), adapter,
            std::make_shared<StandInFirmwareStatus>(systemApi),
            std::make_shared<FakeOrbilumeManagementAdapter>());
    std::shared_ptr<domain::UserRepository> users =
        std::make_shared<infrastructure::RestUserRepository>(systemApi, adapter);
    /// What the session scope registers; called at every push.
    application::ScopeService::Registrations sessionRegistrations;
    int scopePushes = 0;
    // The callback captures `this` and looks at `sessionRegistrations` at the push, so a test may
    // fill it after construction, but the fixture must stay at its address.
    std::shared_ptr<application::ScopeService> scopes =
        std::make_shared<application::ScopeService>(registry, [this](core::ServiceRegistry &r) {
            // Counted before the registrations run, so a push whose registrations throw is counted
            // too.
            ++scopePushes;
            if (sessionRegistrations) {
                sessionRegistrations(r);
            }
        });
    core::EventBus bus;
    std::shared_ptr<FakePreferences> preferenceStore = std::make_shared<FakePreferences>();
    std::shared_ptr<FakeSecureStorage> secureStorage = std::make_shared<FakeSecureStorage>();
    std::shared_ptr<application::ConnectionPreferences> connectionPreferences =
        std::make_shared<application::ConnectionPreferences>(preferenceStore, secureStorage);
    // Has to stay the last data member: makeCubit() reads the service, scopes, bus and
    // preferences, which must be built by then.
    std::unique_ptr<application::OrbilumeConnectionCubit> cubit = makeCubit(users);

    // Also lets a test build a second holder over another user repository; it shares the service,
    // scopes, bus and registry with the first.
    std::unique_ptr<application::OrbilumeConnectionCubit>
    makeCubit(std::shared_ptr<domain::UserRepository> userRepository)
    {
        return std::make_unique<application::OrbilumeConnectionCubit>(
            service, firmwareUpdate, std::move(userRepository), scopes, bus, connectionPreferences,
            registry, clock);
    }
};

} // namespace orbilume::test
