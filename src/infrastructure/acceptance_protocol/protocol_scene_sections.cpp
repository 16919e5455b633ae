/*
 * Turns the collected scenes into two sections: 1.9 lists plain scenes with one row per light
 * group they set, 1.9.1 lists scene groups with the names of their scenes. isSceneGroup sends each
 * scene to exactly one of the two. The text helpers turn a group's settings into the cells for
 * presence, brightness and colour temperature, where "-" means nothing is set. Both sections keep
 * pointers into the context and make their rows only when the flow asks.
 */
#include "protocol_context.h"
#include "protocol_sections.h"
#include "protocol_tables.h"

#include "l10n/app_localizations.h"

namespace orbilume::infrastructure {

namespace {

using domain::AcceptanceProtocolSceneData;
using domain::AcceptanceProtocolSceneGroupData;
using domain::AutomationDimSetting;
using domain::ColorTemperatureSetting;
using domain::MotionControlSetting;

constexpr double kEmptyCellHeight = 25.0;

// Titles the brightness column after the scale the context selects; brightnessText prints the
// values as they come, without converting them to that scale.
QString brightnessTitle(const l10n::AppLocalizations &texts, domain::BrightnessType type)
{
    switch (type) {
    case domain::BrightnessType::dali: return texts.simple_text_constant_dali();
    case domain::BrightnessType::perceivedBrightness:
        return texts.simple_text_constant_perceived_brightness();
    case domain::BrightnessType::lightOutput: return texts.simple_text_constant_light_output();
    }
    return {};
}

// With no presence control the text ends at once, so a base light is shown only beside full, semi
// or off. Semi with a delay of 150 seconds, base light 20 and follow-up time 5 gives three lines:
// the mode with 2 minutes, the base light with 20 and the follow-up time with 5.
QString presenceText(const l10n::AppLocalizations &texts,
                     const AcceptanceProtocolSceneGroupData &group)
{
    QString text;
    switch (group.motionControl) {
    case MotionControlSetting::none: return QStringLiteral("-");
    case MotionControlSetting::full:
    case MotionControlSetting::semi:
        text = group.motionControl == MotionControlSetting::full
                   ? texts.scene_configuration_tab_presence_detection_fullyautomatic()
                   : texts.scene_configuration_tab_presence_detection_semiautomatic();
        text += QLatin1Char(' ');
        if (group.motionDelay) {
            // Whole minutes, rounded towards zero.
            const int minutes = *group.motionDelay / 60;
            text += QLatin1Char('(') + QString::number(minutes) + QLatin1Char(' ')
                    + texts.simple_text_constant_minutes(minutes) + QLatin1Char(')');
        }
        break;
    case MotionControlSetting::off: text = texts.simple_text_constant_off(); break;
    }
    if (group.baseLight) {
        text += QLatin1Char('\n') + texts.scene_configuration_tab_presence_detection_baselight()
                + QStringLiteral(" (") + QString::number(*group.baseLight) + QLatin1Char(')');
        // The follow-up time belongs to the base light and is dropped without one. It is already
        // in minutes, unlike the delay above, which is in seconds.
        if (group.followUpTime) {
            text += QLatin1Char('\n') + texts.simple_text_constant_follow_up_time()
                    + QStringLiteral(" (") + QString::number(*group.followUpTime) + QLatin1Char(' ')
                    + texts.simple_text_constant_minute_short() + QLatin1Char(')');
        }
    }
    return text;
}

QString brightnessText(const l10n::AppLocalizations &texts,
                       const AcceptanceProtocolSceneGroupData &group)
{
    // A missing dimValue does not print as 0: automatic light then shows its label alone, a fixed
    // value an empty cell.
    switch (group.dimSetting) {
    case AutomationDimSetting::automatic: {
        QString text = texts.simple_text_constant_constant_light() + QLatin1Char(' ');
        if (group.dimValue) {
            text += QLatin1Char('(') + QString::number(*group.dimValue) + QLatin1Char(')');
        }
        return text;
    }
    case AutomationDimSetting::fixedValue:
        return group.dimValue ? QString::number(*group.dimValue) : QString();
    case AutomationDimSetting::off: return texts.simple_text_constant_off();
    case AutomationDimSetting::none: break;
    }
    return QStringLiteral("-");
}

QString colorTemperatureText(const l10n::AppLocalizations &texts,
                             const AcceptanceProtocolSceneGroupData &group)
{
    // A curve is shown by its name and a value in kelvin, so 4000 prints as "4000K" after the
    // value label.
    switch (group.colorTemperatureSetting) {
    case ColorTemperatureSetting::curve:
        return texts.simple_text_constant_curve() + QStringLiteral(": ")
               + group.curveName.value_or(QString());
    case ColorTemperatureSetting::value:
        return texts.simple_text_constant_value() + QStringLiteral(": ")
               + (group.colorTemperature ? QString::number(*group.colorTemperature) : QString())
               + QLatin1Char('K');
    case ColorTemperatureSetting::none: break;
    }
    return QStringLiteral("-");
}

// The weights repeat the proportions of the title row in sceneSection: 0.2 to 0.5 here is the same
// ratio as 0.8 to the four further titles' 4 x 0.5 = 2.0. Changing one side alone would put the
// settings out of line with their titles.
PdfTable sceneRow(PdfCell name, PdfTable settings, PdfFrame frame)
{
    PdfTable row;
    row.rows = {{std::move(name), PdfCell::nested(std::move(settings))}};
    row.frame = frame;
    row.firstColumnWeight = 0.2;
    row.columnWeight = 0.5;
    return row;
}

std::vector<PdfTable> sceneRows(const ProtocolContext &context,
                                const AcceptanceProtocolSceneData &scene)
{
    const l10n::AppLocalizations &texts = context.texts;
    const PdfTextStyle style = context.styles.body;
    // A scene without groups still takes one row, matching the count of at least 1 in
    // sceneSection. Its four cells stand for the four settings columns and get a fixed height, as
    // they hold no text.
    if (scene.groupSettings.isEmpty()) {
        std::vector<PdfCell> empty;
        for (int column = 0; column < 4; ++column) {
            PdfCell cell = PdfCell::padded(QString(), style);
            cell.height = kEmptyCellHeight;
            empty.push_back(cell);
        }
        PdfTable settings;
        settings.rows = {std::move(empty)};
        return {
            sceneRow(PdfCell::padded(scene.name, style), std::move(settings), PdfFrame::full())};
    }
    QString name = scene.name;
    if (scene.isDefault) {
        name += QStringLiteral(" (") + texts.simple_text_constant_default() + QLatin1Char(')');
    }
    std::vector<PdfTable> rows;
    const qsizetype count = scene.groupSettings.size();
    for (qsizetype index = 0; index < count; ++index) {
        const AcceptanceProtocolSceneGroupData &group = scene.groupSettings.at(index);
        PdfTable settings;
        settings.rows = {{PdfCell::padded(group.groupName, style),
                          PdfCell::padded(presenceText(texts, group), style),
                          PdfCell::padded(brightnessText(texts, group), style),
                          PdfCell::padded(colorTemperatureText(texts, group), style)}};
        // The name stands in the first row only. With three groups the first row has the top line,
        // the second neither line and the third the bottom line; a single group gets the full
        // frame.
        rows.push_back(sceneRow(PdfCell::padded(index == 0 ? name : QString(), style),
                                std::move(settings),
                                groupedRowFrame(index == 0, index + 1 == count, true)));
    }
    return rows;
}

} // namespace

PdfSection sceneSection(const ProtocolContext &context)
{
    const l10n::AppLocalizations &texts = context.texts;
    std::vector<const AcceptanceProtocolSceneData *> scenes;
    std::vector<std::size_t> rowCounts;
    for (const AcceptanceProtocolSceneData &scene : context.data.scenes) {
        if (!scene.isSceneGroup) {
            scenes.push_back(&scene);
            // Must equal the number of tables sceneRows returns for the scene: one per group, or
            // the one empty row.
            rowCounts.push_back(std::max<std::size_t>(1, std::size_t(scene.groupSettings.size())));
        }
    }
    PdfTable titles =
        columnTitles(context,
                     {texts.simple_text_constant_name(), texts.simple_text_constant_groups(1),
                      texts.scene_configuration_tab_presence_detection(),
                      brightnessTitle(texts, context.brightnessType),
                      texts.acceptance_protocol_pdf_section_scenes_colortemp()},
                     0.8, 0.5);
    // The lambda holds the context's address, since the rows need its texts and styles later;
    // capturing the parameter itself by value would copy the whole context.
    const ProtocolContext *shared = &context;
    return itemRowsSection(context, QStringLiteral("1.9 ") + texts.simple_text_constant_scenes(2),
                           std::move(titles), rowCounts, [shared, scenes](std::size_t index) {
                               return sceneRows(*shared, *scenes[index]);
                           });
}

// Each scene group is exactly one row, so headedRows is enough and no row counts are kept.
// Filtering first makes the index count scene groups rather than all scenes.
PdfSection sceneGroupSection(const ProtocolContext &context)
{
    const l10n::AppLocalizations &texts = context.texts;
    std::vector<const AcceptanceProtocolSceneData *> groups;
    for (const AcceptanceProtocolSceneData &scene : context.data.scenes) {
        if (scene.isSceneGroup) {
            groups.push_back(&scene);
        }
    }
    const PdfTextStyle style = context.styles.body;
    return headedRows(
        context, QStringLiteral("1.9.1 ") + texts.simple_text_constant_scene_groups(2),
        columnTitles(context,
                     {texts.simple_text_constant_name(), texts.simple_text_constant_scenes(2)}),
        groups.size(), [groups, style](std::size_t index) {
            const AcceptanceProtocolSceneData &group = *groups[index];
            PdfTable row;
            row.rows = {{PdfCell::padded(group.name, style),
                         PdfCell::padded(group.sceneNames.join(QStringLiteral(", ")), style)}};
            return row;
        });
}

} // namespace orbilume::infrastructure
