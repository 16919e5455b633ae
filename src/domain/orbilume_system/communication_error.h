#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace orbilume::domain {

/// What went wrong between the system and the gateway.
enum class CommunicationError
{
    foreignConfiguration,
    noAnswer,
    crashed,
    insufficientRights,
    notFound,
    badRequest,
    requestError,
    invalidAnswer,
    configurationForbidden,
    technicalError,
    missingInformation,
    none,
    unknown,
    /// The gateway's event socket could not be opened or was closed: live
    /// events stop until the next subscription, REST work goes on.
    eventSocketLost,
};

enum class ErrorGroup
{
    none,
    firmware,
    communication,
    connection,
    unknown,
};

enum class ErrorLevel
{
    none,
    warning,
    critical,
};

QString toString(CommunicationError error);
QString toString(ErrorGroup group);
QString toString(ErrorLevel level);

/// Carries one `CommunicationError`.
class CommunicationErrorException : public std::exception
{
public:
    explicit CommunicationErrorException(CommunicationError error)
        : error(error)
    {}
    const char *what() const noexcept override { return "CommunicationErrorException"; }

    CommunicationError error;
};

/// One session-health record: how severe, which area and, for the group
/// `communication`, the communication error behind it.
struct SessionError
{
    ErrorLevel level = ErrorLevel::none;
    ErrorGroup group = ErrorGroup::none;
    std::optional<CommunicationError> communicationError;

    bool operator==(const SessionError &) const = default;
};

/// Session-health flags; made fresh for each lookup.
struct SessionInformation
{
    bool isForeignConfigurationHintDismissed = false;

    bool operator==(const SessionInformation &) const = default;
};

} // namespace orbilume::domain
