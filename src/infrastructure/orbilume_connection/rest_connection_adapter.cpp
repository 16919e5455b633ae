/*
 * Opens, maintains and ends the REST session with one gateway. connect() sets the credentials,
 * proves them with a login, and then collects the user, firmware version, advertisement and
 * features into m_current, which the other methods read and replace. Failures of the login phase
 * become input errors where the user can correct them; the clock update and the feature probes log
 * their request failures and let the login go on. Since the adapter can be destroyed during a
 * wait, coroutines check a lifetime token before they touch members again. disconnect() clears the
 * session, while reconnect() keeps it.
 */
#include "rest_connection_adapter.h"

#include "core/qv_logger.h"
#include "core/service_registry.h"
#include "infrastructure/firmware_update/firmware_version_parser.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using core::LogLevel;
using core::QvLogger;
using domain::ErrorGroup;
using domain::ErrorLevel;

namespace {

const QString kConnectionSection = u"connection"_s;

// Gives the log text for an error, trying the two specific exception types before falling back to
// what(), which carries less detail.
QString describe(const std::exception &error)
{
    if (const auto *connection = dynamic_cast<const ConnectionErrorException *>(&error)) {
        return connection->toString();
    }
    if (const auto *domainError = dynamic_cast<const domain::DomainErrorException *>(&error)) {
        return u"DomainErrorException(%1)"_s.arg(domain::toString(domainError->error));
    }
    return QString::fromUtf8(error.what());
}

} // namespace

RestConnectionAdapter::RestConnectionAdapter(
    std::shared_ptr<ISystemRestApi> systemApi, std::shared_ptr<INetworkRestApi> networkApi,
    std::shared_ptr<application::PlatformInfo> platformInfo,
    std::shared_ptr<CommunicationMonitor> monitor, std::shared_ptr<IRestCaller> restCaller,
    core::Clock &clock, core::ServiceRegistry *registry)
    : m_systemApi(std::move(systemApi))
    , m_networkApi(std::move(networkApi))
    , m_platformInfo(std::move(platformInfo))
    , m_monitor(std::move(monitor))
    , m_restCaller(std::move(restCaller))
    , m_clock(clock)
    , m_registry(registry)
{}

RestConnectionAdapter::~RestConnectionAdapter() = default;

QCoro::Task<domain::Orbilume> RestConnectionAdapter::connect(domain::OrbilumeAddress address,
                                                             domain::Username username,
                                                             domain::Password password)
{
    // Taken before the first wait. Each ensure() after a wait throws ObjectReleasedError if the
    // adapter is gone, so no member may be used between a co_await and its ensure().
    auto alive = m_lifetime.token();
    // Answers of the last session may still have come in after its end; a
    // login starts the change check afresh, or the new gateway's counter and
    // last writer would read as another client's change.
    m_monitor->resetConnection();
    // Has to precede login(), which takes no arguments and depends on the caller's stored
    // parameters. The password comes before the user name here, the reverse of connect()'s own
    // order.
    m_restCaller->updateConnectionParameters(address, password, username);

    dto::User user;
    domain::FirmwareVersion firmwareVersion;
    try {
        auto login = m_systemApi->login();
        co_await login;
        alive.ensure();
        auto reading = readUser(username);
        user = co_await reading;
        alive.ensure();
        auto informing = m_systemApi->getSystemInformation();
        const dto::SystemInformation information = co_await informing;
        alive.ensure();
        firmwareVersion = FirmwareVersionParser::fromSystemInformation(information);
    } catch (const ConnectionErrorException &error) {
        // Only this first phase turns connection errors into input errors: notFound blames the
        // address, wrongPassword the password together with the seconds to wait. An unknown error
        // leaves the switch and is logged and rethrown unchanged.
        switch (error.error) {
        case ConnectionError::notFound:
            throw domain::InputError::forAddress(domain::InputErrorReason::wrong, 0);
        case ConnectionError::wrongPassword:
            throw domain::InputError::forPassword(domain::InputErrorReason::wrong, error.seconds);
        case ConnectionError::unknown: break;
        }
        QvLogger::instance().logData(u"Unhandled ConnectionError ("_s + error.toString()
                                     + u" thrown in connection adapter. Please check"_s);
        throw;
    }

    try {
        // Subscribed before the remaining requests, so communication errors the monitor reports
        // during them already reach the session.
        relayCommunicationErrors();

        std::optional<domain::OrbilumeAdvertisement> advertisement;
        // For other users the advertisement stays empty and the clock is left alone.
        // readFeatures() then cannot report premium, and decides on Wi-Fi from the hotspot name
        // alone.
        if (user.isSuperUser()) {
            auto zeroConfReading = m_systemApi->getZeroConf();
            const dto::ZeroConf zeroConf = co_await zeroConfReading;
            alive.ensure();
            advertisement = zeroConf.advertisement(address.ip().text());
            auto clockUpdate = updateClock();
            co_await clockUpdate;
            alive.ensure();
        }

        auto featureReading = readFeatures(advertisement);
        const domain::OrbilumeFeatures features = co_await featureReading;
        alive.ensure();

        // Built only after the features are known, because they are part of the gateway object.
        // From here on currentOrbilume() returns a value.
        m_current.emplace(address, username, password, firmwareVersion, advertisement, features);
        const bool premium = features.contains(domain::OrbilumeFeature::premium);
        QvLogger::instance().logData(u"Orbilume isPremium is "_s
                                     + (premium ? u"true"_s : u"false"_s));

        // Gateways that identify by a MAC address want it on every request.
        auto informing = m_systemApi->getSystemInformation();
        const dto::SystemInformation information = co_await informing;
        alive.ensure();
        const QString serialNumber = information.hardware().serialNumber();
        // A serial number in the premium format is not a MAC address, so no filter is set for it.
        if (!domain::OrbilumeAdvertisement::isIDPremium(serialNumber)) {
            m_restCaller->setMacAddressFilter(serialNumber);
        }
    } catch (const core::ObjectReleasedError &) {
        throw; // nothing of the adapter is left to clean up
    } catch (const std::exception &error) {
        QvLogger::instance().logData(u"Unhandled Error ("_s + describe(error)
                                     + u" thrown in connection adapter. Please check"_s);
        // A failed login relays nothing: the next attempt subscribes again,
        // and one error must not reach the session twice.
        m_errorSubscription.cancel();
        throw;
    }
    // A copy: QCoro 0.8 moves from a returned lvalue, which would empty ours.
    co_return domain::Orbilume(*m_current);
}

// Falls back to a plain user record when the gateway refuses the read with a DomainErrorException.
// Other exceptions pass through to connect(), which can still translate connection errors.
QCoro::Task<dto::User> RestConnectionAdapter::readUser(domain::Username username)
{
    // Touches nothing of the adapter after its wait.
    std::optional<dto::User> user;
    try {
        auto reading = m_systemApi->getUser(username.text());
        user = co_await reading;
    } catch (const domain::DomainErrorException &) {
        // Users who may not read their own record log in as plain users.
    }
    if (!user) {
        user = dto::User({.name = username.text(), .isSuperUser = false, .accessList = {}});
    }
    co_return *user;
}

// Classifies the monitor's errors by severity and republishes them on m_sessionErrors. The value
// none is passed on too, with level none, so listeners also see the return to normal. The
// subscription lasts until disconnect() or a failed login cancels it.
void RestConnectionAdapter::relayCommunicationErrors()
{
    m_errorSubscription =
        m_monitor->communicationError().listen([this](const domain::CommunicationError &error) {
            ErrorLevel level = ErrorLevel::critical;
            if (error == domain::CommunicationError::none) {
                level = ErrorLevel::none;
            } else if (error == domain::CommunicationError::foreignConfiguration
                       || error == domain::CommunicationError::eventSocketLost) {
                // Hints: the gateway still answers REST requests.
                level = ErrorLevel::warning;
            }
            m_sessionErrors.add(domain::SessionError{level, ErrorGroup::communication, error});
        });
}

// Derives the features from two probes and the advertisement. A missing advertisement counts in
// favour of Wi-Fi but never of premium: without one, a named hotspot gives wifi and an empty name
// does not. A failed hotspot request leaves lanVariant false, so it does not rule Wi-Fi out.
QCoro::Task<domain::OrbilumeFeatures>
RestConnectionAdapter::readFeatures(std::optional<domain::OrbilumeAdvertisement> advertisement)
{
    auto alive = m_lifetime.token();
    // The Wi-Fi edition without Wi-Fi has a hotspot without a name.
    bool lanVariant = false;
    try {
        auto reading = m_networkApi->getNetworkHotspot();
        const dto::NetworkHotspot hotspot = co_await reading;
        lanVariant = hotspot.name().isEmpty();
    } catch (const std::exception &error) {
        QvLogger::instance().logData(
            u"Error "_s + describe(error)
            + u" thrown in connection adapter: no system information available."_s);
    }
    // Placed after the handler so that it runs whether the hotspot request succeeded or failed;
    // the next probe uses a member again.
    alive.ensure();

    domain::OrbilumeFeatures features;
    if ((!advertisement || advertisement->hasWifiId()) && !lanVariant) {
        features.insert(domain::OrbilumeFeature::wifi);
    }
    if (advertisement && advertisement->hasPremiumId()) {
        features.insert(domain::OrbilumeFeature::premium);
    }
    try {
        auto reading = m_networkApi->getEthernetSettings();
        // The answer's content is not used: that the request succeeds is the sign of an Ethernet
        // gateway.
        co_await reading;
        features.insert(domain::OrbilumeFeature::ethernet);
    } catch (const std::exception &error) {
        QvLogger::instance().logData(u"Error "_s + describe(error)
                                     + u" thrown in connection adapter: no ethernet settings "
                                       u"available. This is expected when not connected to "
                                       u"Orbilume Ethernet"_s);
    }
    co_return features;
}

// Sets the gateway's time and zone from this device in up to three steps: NTP off, time and zone
// set, NTP on again. A gateway that did not follow NTP gets only the middle step. Request failures
// are logged as warnings and do not fail the login.
QCoro::Task<> RestConnectionAdapter::updateClock()
{
    auto alive = m_lifetime.token();
    // Local time without an offset; the zone is sent as a separate argument of the same request.
    const QString now = m_clock.now().toLocalTime().toString(u"yyyy-MM-dd'T'HH:mm:ss"_s);
    try {
        auto zoneReading = m_platformInfo->getLocalTimezone();
        const QString timeZone = co_await zoneReading;
        alive.ensure();
        auto clockReading = m_systemApi->getSystemClock();
        const dto::Clock clock = co_await clockReading;
        alive.ensure();
        const bool ntpEnabled = clock.ntpEnabled();
        // The gateway takes a set time only while it does not follow NTP.
        if (ntpEnabled) {
            auto off = m_systemApi->putSystemClock(std::nullopt, false, std::nullopt);
            co_await off;
            alive.ensure();
        }
        auto setting = m_systemApi->putSystemClock(now, std::nullopt, timeZone);
        co_await setting;
        alive.ensure();
        if (ntpEnabled) {
            auto on = m_systemApi->putSystemClock(std::nullopt, true, std::nullopt);
            co_await on;
        }
    } catch (const core::ObjectReleasedError &) {
        // A released adapter must end connect() as well, so this error is not treated as a failed
        // clock update.
        throw;
    } catch (const std::exception &error) {
        QvLogger::instance().logData(u"Error "_s + describe(error)
                                         + u" while updating clock. Please check"_s,
                                     LogLevel::warning, kConnectionSection);
    }
}

// Ends the session on this side only, without awaiting any request. Afterwards currentOrbilume()
// is empty, updatePassword() does nothing, and updateHostname() only logs a warning.
QCoro::Task<> RestConnectionAdapter::disconnect()
{
    m_monitor->resetConnection();
    m_errorSubscription.cancel();
    m_current.reset();
    m_restCaller->cancelSaveTimer();
    co_return;
}

// Renews the client but keeps m_current and the error subscription, so the session continues with
// the same gateway object.
QCoro::Task<> RestConnectionAdapter::reconnect()
{
    m_monitor->resetConnection();
    m_restCaller->resetClient();
    co_return;
}

core::Stream<domain::SessionError> RestConnectionAdapter::sessionErrorState() const
{
    return m_sessionErrors.stream();
}

void RestConnectionAdapter::updateHostname(const QString &hostname)
{
    if (!m_current) {
        QvLogger::instance().logData(u"Host name changed without a connected gateway"_s,
                                     LogLevel::warning, kConnectionSection);
        return;
    }
    // Gateway objects are replaced rather than changed, so the registry needs the new copy too;
    // both have to be updated together.
    m_current = m_current->copyWith(hostname);
    renewOrbilumeRegistration(*m_current);
}

void RestConnectionAdapter::updatePassword(const domain::Password &password)
{
    if (!m_current) {
        return;
    }
    // The REST caller takes all three parameters at once, so the unchanged address and user name
    // come from the current gateway.
    m_restCaller->updateConnectionParameters(m_current->address(), password, m_current->username());
    m_current = m_current->copyWith(std::nullopt, password);
    renewOrbilumeRegistration(*m_current);
}

// Swaps in a newly allocated copy. The old entry is removed first if there is one; before the
// first registration there is none. Code that already holds the earlier shared object keeps the
// old values and has to ask the registry again.
void RestConnectionAdapter::renewOrbilumeRegistration(const domain::Orbilume &orbilume)
{
    if (m_registry == nullptr) {
        return;
    }
    if (m_registry->isRegistered<domain::Orbilume>()) {
        m_registry->unregister<domain::Orbilume>();
    }
    m_registry->registerSingleton(std::make_shared<domain::Orbilume>(orbilume));
}

} // namespace orbilume::infrastructure
