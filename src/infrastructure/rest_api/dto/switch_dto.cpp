/*
 * Defines the switch DTOs, maps button states and decodes the switch list so that one malformed
 * entry need not cost the others. SwitchListConverter::decode tries each element by itself and
 * hands a failure to warnIfUndecodable, which decides whether the element is logged and skipped or
 * the exception goes on to the caller.
 */
#include "switch_dto.h"

#include "dto_support_impl.h"

#include "core/qv_logger.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(SwitchTechnologyInfo)
ORBILUME_DTO_DEFINE(SwitchDeviceInformation)
ORBILUME_DTO_DEFINE(Switch)
ORBILUME_DTO_DEFINE(SwitchList)

ButtonState buttonStateFromString(const QString &text)
{
    // Both sides lower-cased, not case-folded: folding would also match
    // letters such as the long s, whose lower case is itself.
    const QString lower = text.toLower();
    for (const auto &entry : enumTable(ButtonState{}).entries) {
        if (detail::keyText(entry.name).toLower() == lower) {
            return entry.member;
        }
    }
    // Text that matches no name counts as released and raises no error.
    return ButtonState::released;
}

domain::ButtonState domainButtonState(ButtonState state)
{
    // With no default label a compiler can warn about a state left out; a value outside the enum
    // ends up as unknown.
    switch (state) {
    case ButtonState::pressed: return domain::ButtonState::pressed;
    case ButtonState::longPressed: return domain::ButtonState::longPressed;
    case ButtonState::released: return domain::ButtonState::released;
    case ButtonState::clicked: return domain::ButtonState::clicked;
    case ButtonState::doubleClicked: return domain::ButtonState::doubleClicked;
    case ButtonState::stuck: return domain::ButtonState::stuck;
    }
    return domain::ButtonState::unknown;
}

// Returns true after logging one of the two JSON errors, and false, without logging, for any other
// failure. The pointer must not be null, as std::rethrow_exception requires.
bool warnIfUndecodable(const QString &id, const std::exception_ptr &failure)
{
    QString reason;
    try {
        std::rethrow_exception(failure);
    } catch (const JsonArgumentError &error) {
        reason = QString::fromUtf8(error.what());
    } catch (const JsonTypeError &error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
        return false;
    }
    core::QvLogger::instance().logData(
        QStringLiteral("Switch \"%1\" is left out: %2").arg(id, reason), core::LogLevel::warning);
    return true;
}

namespace detail {

QList<Switch> SwitchListConverter::decode(const Json *value, std::string_view key)
{
    if (value == nullptr || value->is_null()) {
        return {};
    }
    if (!value->is_array()) {
        throwTypeError(key, "an array", *value);
    }
    QList<Switch> devices;
    devices.reserve(qsizetype(value->size()));
    for (const Json &element : *value) {
        try {
            devices.append(Switch::fromJson(element));
        } catch (...) {
            // find returns end() for an element that is no object, so a bare number has an empty
            // id in the log.
            const auto id = element.find("id");
            const QString named = id != element.end() && id->is_string()
                                      ? QString::fromStdString(id->get<std::string>())
                                      : QString();
            if (!warnIfUndecodable(named, std::current_exception())) {
                // This rethrows the element's own failure, since the handler inside
                // warnIfUndecodable has already ended.
                throw;
            }
        }
    }
    return devices;
}

// Switches skipped while decoding are not in the list and so are not written back.
std::optional<Json> SwitchListConverter::encode(const QList<Switch> &devices)
{
    return Codec<QList<Switch>>::encode(devices);
}

} // namespace detail

std::optional<QString> Switch::interfaceId() const
{
    return technologyInfo() ? technologyInfo()->interfaceId() : std::nullopt;
}

} // namespace orbilume::infrastructure::dto
