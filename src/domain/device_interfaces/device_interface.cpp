/*
 * Derives changed copies of a DALI line and its scan information, and renders both as one-line
 * text. The copy methods start from the present values and overwrite only what the caller passes,
 * so the original object stays as it was. The text of a line is put together from the toText()
 * helpers here, the scan information's own toString() and the free toString() functions of the
 * enums, with null written for absent values.
 */
#include "device_interface.h"

namespace orbilume::domain {

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// An absent value becomes the word null, so it can be told from an empty text, which stays empty.
QString optionalText(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("null"));
}

QString toText(const LightParameter &parameter)
{
    // Each value is tested before it is dereferenced and wrapped again as optional text, which
    // leaves the null case to optionalText(). With only a brightness present, the on state and
    // colour temperature both read null.
    return QStringLiteral("LightParameter(newOnState: ")
           + optionalText(parameter.newOnState ? std::optional(flag(parameter.newOnState->isOn))
                                               : std::nullopt)
           + QStringLiteral(", newBrightness: ")
           + optionalText(parameter.newBrightness
                              ? std::optional(QString::number(parameter.newBrightness->daliValue()))
                              : std::nullopt)
           + QStringLiteral(", newColorTemperature: ")
           + optionalText(parameter.newColorTemperature
                              ? std::optional(QString::number(parameter.newColorTemperature->value))
                              : std::nullopt)
           + QLatin1Char(')');
}

QString toText(const std::optional<EthernetDeviceInterfaceDetails> &details)
{
    // A line without Ethernet details ends here; the dereferences below rely on this check.
    if (!details) {
        return QStringLiteral("null");
    }
    return QStringLiteral("EthernetDeviceInterfaceDetails(mac: ") + details->mac.address()
           + QStringLiteral(", ip: ") + details->ip.text() + QStringLiteral(", lane: ")
           + toString(details->lane) + QLatin1Char(')');
}

} // namespace

InterfaceScanInformation InterfaceScanInformation::copyWith(std::optional<bool> newActive,
                                                            std::optional<int> newProgress) const
{
    InterfaceScanInformation copy = *this;
    // A passed false or 0 counts as present and replaces the stored value; only an absent argument
    // keeps it. With active true and progress 40, passing just 55 gives active true and progress
    // 55, and the type and counts carry over.
    copy.active = newActive.value_or(active);
    copy.progress = newProgress.value_or(progress);
    return copy;
}

QString InterfaceScanInformation::toString() const
{
    // The domain:: prefix is needed: inside this member the plain name toString finds the member
    // itself, which takes no argument, and hides the free functions.
    return QStringLiteral("InterfaceScanInformation(type: ") + domain::toString(type)
           + QStringLiteral(", active: ") + flag(active) + QStringLiteral(", progress: ")
           + QString::number(progress) + QStringLiteral(", deviceCount: ")
           + QString::number(deviceCount) + QStringLiteral(", lightCount: ")
           + QString::number(lightCount) + QStringLiteral(", sensorCount: ")
           + QString::number(sensorCount) + QStringLiteral(", switchCount: ")
           + QString::number(switchCount) + QLatin1Char(')');
}

DeviceInterface
DeviceInterface::copyWith(std::optional<bool> firmwareUpdatePossible,
                          std::optional<LightParameter> interfaceLightParameter,
                          std::optional<bool> isInUse,
                          std::optional<std::optional<DaliBusPower>> powerSupplyMode,
                          std::optional<InterfaceScanInformation> scanInformation) const
{
    // Starting from a full copy carries over the fields that have no parameter here, such as id,
    // name, details and connection state.
    Fields fields = m_fields;
    fields.firmwareUpdatePossible = firmwareUpdatePossible.value_or(fields.firmwareUpdatePossible);
    fields.interfaceLightParameter =
        interfaceLightParameter.value_or(fields.interfaceLightParameter);
    fields.isInUse = isInUse.value_or(fields.isInUse);
    // Two levels of optional separate keeping from clearing: an absent outer value keeps the
    // stored mode, while an outer value holding an empty inner one makes the mode absent.
    fields.powerSupplyMode = powerSupplyMode.value_or(fields.powerSupplyMode);
    fields.scanInformation = scanInformation.value_or(fields.scanInformation);
    return DeviceInterface(std::move(fields));
}

DeviceInterface DeviceInterface::updateLightParameter(const LightParameter &parameter) const
{
    // The arguments go by position: the first nullopt leaves firmwareUpdatePossible alone, and the
    // inner one stands for the colour temperature, so one given in the parameter is ignored. If
    // the line is on with some brightness and the parameter holds only off, the result is off with
    // that same brightness.
    return copyWith(std::nullopt, interfaceLightParameter().copyWith(
                                      parameter.newBrightness, std::nullopt, parameter.newOnState));
}

QString DeviceInterface::toString() const
{
    const QString power = m_fields.powerSupplyMode ? domain::toString(*m_fields.powerSupplyMode)
                                                   : QStringLiteral("null");
    return QStringLiteral("DeviceInterface(id: ") + id() + QStringLiteral(", name: ")
           + name().text() + QStringLiteral(", connectionState: ")
           + domain::toString(connectionState()) + QStringLiteral(", type: ")
           + domain::toString(type()) + QStringLiteral(", interfaceLightParameter: ")
           + toText(interfaceLightParameter()) + QStringLiteral(", details: ") + toText(details())
           + QStringLiteral(", scanInformation: ") + scanInformation().toString()
           + QStringLiteral(", interfaceError: ") + domain::toString(interfaceError())
           + QStringLiteral(", isInUse: ") + flag(isInUse())
           + QStringLiteral(", firmwareUpdatePossible: ") + flag(firmwareUpdatePossible())
           + QStringLiteral(", powerSupplyMode: ") + power + QLatin1Char(')');
}

} // namespace orbilume::domain
