/*
 * Builds the two tables about the installed devices: how many of each kind belong to each DALI
 * line, and the light groups with their sizes. Both hand threeColumnSection() a row count and a
 * function that makes the row for a given index. These functions refer to the lists inside the
 * context's data instead of copying them, so the data has to stay alive and unchanged for as long
 * as rows are still produced.
 */
#include "protocol_context.h"
#include "protocol_sections.h"
#include "protocol_tables.h"

#include "domain/device_interfaces/device_interface_enums.h"
#include "l10n/app_localizations.h"

namespace orbilume::infrastructure {

namespace {

using domain::DeviceType;

constexpr double kSwatchHeight = 25.0;

// A line without details is labelled as lane 1 and has no MAC address. Otherwise the MAC address
// comes first and the lane below it; a port other than 9001 or 9002 leaves that second line empty.
QString interfaceLabel(const l10n::AppLocalizations &texts, const domain::DeviceInterface &line)
{
    const auto &details = line.details();
    if (!details) {
        return texts.device_interface_management_dali_lane_1();
    }
    QString lane;
    if (domain::port(details->lane) == 9001) {
        lane = texts.device_interface_management_dali_lane_1();
    } else if (domain::port(details->lane) == 9002) {
        lane = texts.device_interface_management_dali_lane_2();
    }
    return details->mac.address() + QLatin1Char('\n') + lane;
}

} // namespace

PdfSection devicesSection(const ProtocolContext &context)
{
    const l10n::AppLocalizations &texts = context.texts;
    const auto &interfaces = context.data.devices.devicesByInterface;
    const ProtocolContext *shared = &context;
    return threeColumnSection(
        context, QStringLiteral("1.5 ") + texts.acceptance_protocol_pdf_section_devices_title(),
        {texts.simple_text_constant_interface(), QString()}, interfaces.size(),
        [shared, &interfaces](std::size_t index) {
            const l10n::AppLocalizations &texts = shared->texts;
            const auto &[line, counts] = interfaces[index];
            const std::pair<DeviceType, QString> labels[] = {
                {DeviceType::light, texts.simple_text_constant_lights(2)},
                {DeviceType::basicSensor, texts.simple_text_constant_sensors_plural(2)},
                {DeviceType::basicSwitch, texts.simple_text_constant_pushbutton_couplers()},
            };
            std::vector<LabelValue> rows;
            // The array above sets the order of the rows. A kind without a count gets no row,
            // while a count of zero is printed as "0".
            for (const auto &[type, label] : labels) {
                if (const std::optional<int> count = counts.value(type)) {
                    rows.emplace_back(label, QString::number(*count));
                }
            }
            return multipleDataRow(interfaceLabel(texts, line), rows, shared->styles.body);
        },
        0.25, 0.25);
}

PdfSection lightGroupSection(const ProtocolContext &context)
{
    const l10n::AppLocalizations &texts = context.texts;
    const bool premium = context.data.hardware.isPremium;
    QStringList titles{texts.simple_text_constant_name(), texts.simple_text_constant_lights(2)};
    if (premium) {
        titles.append(texts.simple_text_constant_group_color());
    }
    const auto &groups = context.data.lightGroups;
    const PdfTextStyle style = context.styles.body;
    return threeColumnSection(
        context, QStringLiteral("1.6 ") + texts.simple_text_constant_lightgroups_plural(2), titles,
        std::size_t(groups.size()),
        [&groups, premium, style](std::size_t index) {
            const auto &group = groups.at(qsizetype(index));
            std::vector<PdfCell> cells{PdfCell::padded(group.name, style),
                                       PdfCell::padded(QString::number(group.lightCount), style)};
            // The same flag adds the third title above, so titles and cells stay equal in number.
            // The swatch is made opaque: a stored 0x80336699 is drawn as 0xFF336699.
            if (premium) {
                // Only the colour's red, green and blue bytes count.
                cells.push_back(
                    PdfCell::swatch(0xFF000000 | (QRgb(group.color) & 0xFFFFFF), kSwatchHeight));
            }
            return cells;
        },
        0.5, premium ? 0.25 : 0.5, true);
}

} // namespace orbilume::infrastructure
