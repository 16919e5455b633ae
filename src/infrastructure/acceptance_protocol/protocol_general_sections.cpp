/*
 * Builds the text parts of the report: the title, the numbered blocks 1.1 to 1.4, the comment and
 * the signatures. Each builder reads the shared context and turns it at once into label and value
 * texts, which go either to the table helpers or into one fixed unit. Optional data decides
 * whether a row, or for the comment the whole section, exists. The heading numbers are written
 * into the builders, so they fit only while the page groups keep the same order.
 */
#include "protocol_context.h"
#include "protocol_sections.h"
#include "protocol_tables.h"

#include "l10n/app_localizations.h"

namespace orbilume::infrastructure {

namespace {

using domain::AcceptanceProtocolEthernetData;

// The section owns its unit and returns a copy on each request, so it can be asked more than once.
PdfSection singleUnit(PdfUnit unit)
{
    PdfSection section;
    section.unitCount = 1;
    section.unitAt = [unit = std::move(unit)](std::size_t) { return unit; };
    return section;
}

QString dashWhenEmpty(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Only a missing mode falls back to the DHCP client. The comparison is exact, so an empty text,
// "dhcpclient" or an unfamiliar value ends as not configured.
QString interfaceModeText(const l10n::AppLocalizations &texts, const std::optional<QString> &mode)
{
    const QString value = mode.value_or(QStringLiteral("DHCPClient"));
    if (value == QLatin1String("DHCPClient")) {
        return texts.network_settings_dhcp_client();
    }
    if (value == QLatin1String("DHCPServer")) {
        return texts.network_settings_dhcp_server();
    }
    if (value == QLatin1String("StaticIP")) {
        return texts.network_settings_static_ip();
    }
    return texts.network_settings_not_configured();
}

// Address, subnet mask and mode always get a row; gateway, broadcast and DNS server get one only
// when they hold a value, which makes three to six rows. A gateway that is present but empty still
// counts and shows a dash.
std::vector<LabelValue> ethernetRows(const l10n::AppLocalizations &texts,
                                     const AcceptanceProtocolEthernetData &ethernet)
{
    std::vector<LabelValue> rows{
        {texts.simple_text_constant_ip_address(), dashWhenEmpty(ethernet.ipAddress)},
        {texts.simple_text_constant_subnetmask(), dashWhenEmpty(ethernet.subnetMask)},
    };
    if (ethernet.gateway) {
        rows.emplace_back(texts.simple_text_constant_gateway(), dashWhenEmpty(*ethernet.gateway));
    }
    if (ethernet.broadcast) {
        rows.emplace_back(texts.simple_text_constant_broadcast(), *ethernet.broadcast);
    }
    if (ethernet.dnsServer) {
        rows.emplace_back(texts.simple_text_constant_dns_server(), *ethernet.dnsServer);
    }
    rows.emplace_back(texts.network_settings_interface_mode(),
                      interfaceModeText(texts, ethernet.mode));
    return rows;
}

} // namespace

PdfSection titleSection(const ProtocolContext &context)
{
    return singleUnit(PdfUnit{{PdfParagraph{
        QStringLiteral("1. ") + context.texts.simple_text_constant_acceptance_protocol(),
        context.styles.title}}});
}

PdfSection generalSection(const ProtocolContext &context)
{
    const l10n::AppLocalizations &texts = context.texts;
    return twoColumnSection(
        context, QStringLiteral("1.1 ") + texts.acceptance_protocol_pdf_section_general_title(),
        {
            {texts.acceptance_protocol_pdf_section_general_name(), context.metaData.name},
            {texts.acceptance_protocol_pdf_section_general_system(),
             context.data.hardware.controllerName},
            {texts.acceptance_protocol_pdf_section_general_name_engineer(),
             context.metaData.engineer},
        });
}

// Collects the rows first because their number depends on the data: a hotspot gives one row with
// five pairs, and each Ethernet interface gives a row of its own. With neither, the section is
// still returned, with a row count of zero.
PdfSection networkSection(const ProtocolContext &context)
{
    const l10n::AppLocalizations &texts = context.texts;
    const domain::AcceptanceProtocolNetworkData &network = context.data.network;
    const auto yesNo = [&texts](bool value) {
        return value ? texts.simple_text_constant_yes() : texts.simple_text_constant_no();
    };
    // Hotspot before Ethernet; a gateway delivers one of them or none.
    std::vector<std::vector<PdfCell>> rows;
    const PdfTextStyle style = context.styles.body;
    if (network.hotspot) {
        const auto &hotspot = *network.hotspot;
        rows.push_back(multipleDataRow(
            texts.simple_text_constant_wlan(),
            {
                {texts.acceptance_protocol_pdf_section_network_ssid(), hotspot.ssid},
                {texts.acceptance_protocol_pdf_section_network_wifi(), yesNo(hotspot.wifiActive)},
                {texts.acceptance_protocol_pdf_section_network_mode(), hotspot.mode},
                {texts.acceptance_protocol_pdf_section_network_dhcp(), yesNo(hotspot.dhcpActive)},
                {texts.acceptance_protocol_pdf_section_network_ip(), hotspot.ip},
            },
            style));
    }
    if (network.ethernet) {
        for (const AcceptanceProtocolEthernetData &ethernet : *network.ethernet) {
            rows.push_back(multipleDataRow(ethernet.name, ethernetRows(texts, ethernet), style));
        }
    }
    // The lambda copies the rows because the local vector ends with this function. Moving them in
    // instead could empty the vector before rows.size() is read, as the order in which arguments
    // are evaluated is not fixed.
    return threeColumnSection(
        context, QStringLiteral("1.2 ") + texts.simple_text_constant_network_settings(),
        {texts.simple_text_constant_interface(), QString()}, rows.size(),
        [rows](std::size_t index) { return rows[index]; }, 0.25, 0.25);
}

// The premium flag changes only the caption of the second row; the value comes from serialNumber
// in both cases.
PdfSection hardwareSection(const ProtocolContext &context)
{
    const l10n::AppLocalizations &texts = context.texts;
    const domain::AcceptanceProtocolHardwareData &hardware = context.data.hardware;
    return twoColumnSection(
        context, QStringLiteral("1.3 ") + texts.acceptance_protocol_pdf_section_hardware_title(),
        {
            {texts.acceptance_protocol_pdf_section_hardware_name_controller(),
             hardware.controllerName},
            {hardware.isPremium ? texts.simple_text_constant_serial_number()
                                : texts.simple_text_constant_mac_address(),
             hardware.serialNumber},
            {texts.acceptance_protocol_pdf_section_hardware_hardware_version(),
             hardware.hardwareVersion},
            {texts.acceptance_protocol_pdf_section_hardware_firmware_controller(),
             hardware.firmwareVersion},
            {texts.acceptance_protocol_pdf_section_hardware_software_version(), context.appVersion},
        });
}

PdfSection userSection(const ProtocolContext &context)
{
    const l10n::AppLocalizations &texts = context.texts;
    // The captions are an ordinary first row, so two users make three rows, and without users the
    // captions alone remain.
    std::vector<LabelValue> rows{
        {texts.simple_text_constant_username(), texts.simple_text_constant_password()}};
    // The password column never shows a password, whatever the data holds.
    for (const QString &user : context.data.users.keys()) {
        // Only the keys of the users are read, and the fixed text also keeps the length of a
        // password out of the report.
        rows.emplace_back(user, QStringLiteral("***"));
    }
    return twoColumnSection(
        context, QStringLiteral("1.4 ") + texts.acceptance_protocol_pdf_section_user_title(), rows,
        true);
}

// Returning no value lets protocolPageGroups() leave out the heading together with the text. Only
// a text of length zero counts as no comment; one made of blanks is still printed.
std::optional<PdfSection> commentSection(const ProtocolContext &context)
{
    if (context.metaData.comment.isEmpty()) {
        return std::nullopt;
    }
    return singleUnit(PdfUnit{{
        sectionHeading(context,
                       QStringLiteral("1.12 ")
                           + context.texts.acceptance_protocol_pdf_section_comment_title()),
        PdfParagraph{context.metaData.comment, context.styles.body},
    }});
}

// Both signers share one unit: date, engineer and signature line, then a gap, then accepter and
// signature line. An empty entry leaves its caption in place.
PdfSection signatureSection(const ProtocolContext &context)
{
    const l10n::AppLocalizations &texts = context.texts;
    const auto line = [&context](const QString &text) {
        return PdfParagraph{text, context.styles.body, 3.0, 3.0};
    };
    const QString blank = QStringLiteral(" ");
    return singleUnit(PdfUnit{{
        line(texts.acceptance_protocol_pdf_section_signature_date() + blank
             + context.signatureTimestamp),
        line(texts.acceptance_protocol_pdf_section_signature_engineer() + blank
             + context.metaData.engineer),
        line(texts.acceptance_protocol_pdf_section_signature_signature()),
        PdfSpace{10.0},
        line(texts.acceptance_protocol_pdf_section_signature_accepter() + blank
             + context.metaData.accepter),
        line(texts.acceptance_protocol_pdf_section_signature_signature()),
    }});
}

} // namespace orbilume::infrastructure
