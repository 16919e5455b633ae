/*
 * Turns version texts into FirmwareVersion values and logs each result at verbose level. Both
 * entry points leave the parsing to FirmwareVersion::parse() and differ in where the edition comes
 * from: the caller names it, or it is derived from the gateway's hardware data.
 */
#include "firmware_version_parser.h"

#include "core/qv_logger.h"
#include "infrastructure/rest_api/dto/system_information_dto.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using core::LogLevel;
using core::QvLogger;
using domain::FirmwareEdition;
using domain::FirmwareVersion;

FirmwareVersion FirmwareVersionParser::fromFirmwareStrings(FirmwareEdition edition,
                                                           const QString &text)
{
    FirmwareVersion version = FirmwareVersion::parse(text, edition);
    QvLogger::instance().logData(u"Parsed firmware version: "_s + version.toString(),
                                 LogLevel::verbose, u"firmware update"_s);
    return version;
}

FirmwareVersion
FirmwareVersionParser::fromSystemInformation(const dto::SystemInformation &information)
{
    const auto edition = information.hardware().baseBoardRev().isEmpty() ? FirmwareEdition::premium
                                                                         : FirmwareEdition::wifi;
    const auto &system = information.operatingSystem();
    // A report without an operating system or without its version becomes an empty text, so
    // parse() returns the invalid version instead of this method failing. The edition chosen above
    // does not depend on it.
    const QString text = system ? system->version().value_or(QString()) : QString();
    FirmwareVersion version = FirmwareVersion::parse(text, edition);
    QvLogger::instance().logData(u"Extracted firmware version: "_s + version.toString(),
                                 LogLevel::verbose, u"firmware update"_s);
    return version;
}

} // namespace orbilume::infrastructure
