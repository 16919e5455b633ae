#pragma once

#include "core/lifetime.h"
#include "domain/orbilume_system/connection_error.h"
#include "infrastructure/rest_api/dto/system_information_dto.h"
#include "infrastructure/rest_api/dto/system_maintenance_dto.h"
#include "infrastructure/rest_api/dto/user_dto.h"
#include "infrastructure/rest_api/dto/zero_conf_dto.h"
#include "infrastructure/rest_api/rest_api/rest_endpoint.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orbilume::infrastructure {

// The login's error vocabulary belongs to the domain, so that the state
// holders can tell the failures apart; the REST layer raises it.
using domain::ConnectionError;
using domain::ConnectionErrorException;

/// The gateway's system area: login probe, system information, session,
/// users, host name, location, clock, zero configuration, firmware update,
/// reboot and factory reset. Every operation is one request.
class ISystemRestApi
{
public:
    virtual ~ISystemRestApi() = default;

    /// GET "rest". Throws `ConnectionErrorException` (`wrongPassword` with the
    /// gateway's wait for 401/403, `notFound` for 408/522) or
    /// `DomainErrorException` for other failures.
    virtual QCoro::Task<> login() = 0;
    virtual QCoro::Task<dto::SystemInformation> getSystemInformation() = 0;
    virtual QCoro::Task<dto::SessionDto> getSession() = 0;
    virtual QCoro::Task<> putPersistentSaving(bool value) = 0;
    virtual QCoro::Task<dto::UserList> getUserList() = 0;
    virtual QCoro::Task<dto::User> getUser(QString username) = 0;
    virtual QCoro::Task<> createUser(QString username, QString password) = 0;
    virtual QCoro::Task<> deleteUser(QString username) = 0;
    /// Any non-2xx answer throws `ConnectionErrorException(wrongPassword)`;
    /// a 500 raises no session error.
    virtual QCoro::Task<> changeUserPassword(QString username, QString oldPassword,
                                             QString newPassword) = 0;
    virtual QCoro::Task<QString> getHostname() = 0;
    virtual QCoro::Task<> putHostname(QString hostname) = 0;
    /// Latitude and longitude 0.0 when the gateway has no location (404) or
    /// the user may not read it (401, 403).
    virtual QCoro::Task<dto::Location> getLocation() = 0;
    virtual QCoro::Task<> putLocation(dto::Location location) = 0;
    virtual QCoro::Task<dto::Clock> getSystemClock() = 0;
    /// Sends only the given keys.
    virtual QCoro::Task<> putSystemClock(std::optional<QString> currentDateTime,
                                         std::optional<bool> ntpEnabled,
                                         std::optional<QString> timeZone) = 0;
    virtual QCoro::Task<dto::ZeroConf> getZeroConf() = 0;
    virtual QCoro::Task<dto::OtaUpdate> getOtaUpdate(bool increasedTimeout) = 0;
    virtual QCoro::Task<> putOtaUpdate(dto::OtaUpdate update) = 0;
    virtual QCoro::Task<> rebootOrbilume() = 0;
    virtual QCoro::Task<> resetOrbilumeToFactorySettings() = 0;
};

class SystemRestApi final : public ISystemRestApi
{
public:
    static constexpr core::Milliseconds kOtaTimeout{3000};
    static constexpr core::Milliseconds kOtaIncreasedTimeout{8000};

    SystemRestApi(std::shared_ptr<IRestCaller> restCaller, std::shared_ptr<ApiUtils> apiUtils);

    QCoro::Task<> login() override;
    QCoro::Task<dto::SystemInformation> getSystemInformation() override;
    QCoro::Task<dto::SessionDto> getSession() override;
    QCoro::Task<> putPersistentSaving(bool value) override;
    QCoro::Task<dto::UserList> getUserList() override;
    QCoro::Task<dto::User> getUser(QString username) override;
    QCoro::Task<> createUser(QString username, QString password) override;
    QCoro::Task<> deleteUser(QString username) override;
    QCoro::Task<> changeUserPassword(QString username, QString oldPassword,
                                     QString newPassword) override;
    QCoro::Task<QString> getHostname() override;
    QCoro::Task<> putHostname(QString hostname) override;
    QCoro::Task<dto::Location> getLocation() override;
    QCoro::Task<> putLocation(dto::Location location) override;
    QCoro::Task<dto::Clock> getSystemClock() override;
    QCoro::Task<> putSystemClock(std::optional<QString> currentDateTime,
                                 std::optional<bool> ntpEnabled,
                                 std::optional<QString> timeZone) override;
    QCoro::Task<dto::ZeroConf> getZeroConf() override;
    QCoro::Task<dto::OtaUpdate> getOtaUpdate(bool increasedTimeout) override;
    QCoro::Task<> putOtaUpdate(dto::OtaUpdate update) override;
    QCoro::Task<> rebootOrbilume() override;
    QCoro::Task<> resetOrbilumeToFactorySettings() override;

private:
    RestEndpoint m_endpoint;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
