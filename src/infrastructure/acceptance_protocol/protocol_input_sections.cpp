/*
 * Builds the report's tables of sensors (1.7) and of push-button inputs (1.8). Both sections first
 * count the rows each item will take, then hand itemRowsSection a function that makes an item's
 * rows when the flow asks for them. Count and rows come from the same line helpers and have to
 * agree, since the rows are later picked by that count. An item without assigned names takes one
 * row with an empty second cell.
 */
#include "protocol_context.h"
#include "protocol_sections.h"
#include "protocol_tables.h"

#include "domain/devices/basic_switch.h"
#include "l10n/app_localizations.h"

namespace orbilume::infrastructure {

namespace {

using domain::AcceptanceProtocolSensorData;
using domain::AcceptanceProtocolSwitchAssignmentData;
using domain::SwitchFunction;

PdfTable nameAssignmentTitles(const ProtocolContext &context)
{
    return columnTitles(context, {context.texts.simple_text_constant_name(),
                                  context.texts.simple_text_constant_assignment()});
}

/// One full-framed row: a name and an empty cell.
PdfTable nameOnlyRow(const QString &name, const PdfTextStyle &style)
{
    PdfTable row;
    row.rows = {{PdfCell::padded(name, style), PdfCell::padded(QString(), style)}};
    return row;
}

// A sensor "Hall" with the id "12ab34" and the description "Door" reads "Hall (12ab): Door";
// without a description it ends at the bracket.
QString sensorText(const AcceptanceProtocolSensorData &sensor)
{
    // At most the first four characters of the id; shorter ids as they are.
    QString text = sensor.name + QStringLiteral(" (") + sensor.id.left(4) + QLatin1Char(')');
    if (sensor.description) {
        text += QStringLiteral(": ") + *sensor.description;
    }
    return text;
}

// The function decides which of the three name lists counts; names in the other lists are ignored.
// An inactive input has no names, which makes pushButtonSection give it a name-only row.
QStringList assignedNames(const AcceptanceProtocolSwitchAssignmentData &input)
{
    switch (input.function) {
    case SwitchFunction::touchDim:
    case SwitchFunction::colorTouchDim: return input.groupNames;
    case SwitchFunction::scene: return input.sceneNames;
    case SwitchFunction::toggleScene: return input.toggleSceneNames;
    case SwitchFunction::inactive: break;
    }
    return {};
}

QString functionText(const l10n::AppLocalizations &texts, SwitchFunction function)
{
    switch (function) {
    case SwitchFunction::touchDim: return texts.input_switch_assign_function_dimming();
    case SwitchFunction::colorTouchDim: return texts.simple_text_constant_colortemp();
    case SwitchFunction::scene: return texts.simple_text_constant_scenes(2);
    case SwitchFunction::toggleScene: return texts.input_switch_assign_function_toggle_scenes();
    case SwitchFunction::inactive: break;
    }
    return {};
}

// The coupler's inputs by the names the input screens give them, not by
// their gateway names ("<model>;Instance 0").
QString inputName(const l10n::AppLocalizations &texts,
                  const AcceptanceProtocolSwitchAssignmentData &input)
{
    return domain::couplerInputName(input.name, texts.simple_text_constant_inputs(1),
                                    texts.input_switch_detail_instance());
}

QStringList inputLines(const l10n::AppLocalizations &texts,
                       const AcceptanceProtocolSwitchAssignmentData &input)
{
    // Toggle scenes skip the sorting and joining of characterLimitedLines, because first and
    // second are told apart by their place in the list.
    if (input.function != SwitchFunction::toggleScene) {
        return characterLimitedLines(assignedNames(input));
    }
    // The default also covers a list of fewer than two names, so a toggling input with names makes
    // exactly two lines.
    const QString first = input.toggleSceneNames.value(0, QStringLiteral("-"));
    const QString second = input.toggleSceneNames.value(1, QStringLiteral("-"));
    return {texts.simple_text_constant_scene_1() + QStringLiteral(":\n") + first
                + QLatin1Char('\n'),
            texts.simple_text_constant_scene_2() + QStringLiteral(":\n") + second};
}

} // namespace

PdfSection sensorSection(const ProtocolContext &context)
{
    // Has to stay a reference: the lambda below captures it and runs after this function has
    // returned, when a local copy would be gone.
    const auto &sensors = context.data.sensors;
    std::vector<std::size_t> rowCounts;
    rowCounts.reserve(std::size_t(sensors.size()));
    for (const AcceptanceProtocolSensorData &sensor : sensors) {
        rowCounts.push_back(
            std::max<std::size_t>(1, std::size_t(characterLimitedLines(sensor.groupNames).size())));
    }
    const PdfTextStyle style = context.styles.body;
    return itemRowsSection(
        context, QStringLiteral("1.7 ") + context.texts.simple_text_constant_sensors_plural(2),
        nameAssignmentTitles(context), rowCounts, [&sensors, style](std::size_t index) {
            const AcceptanceProtocolSensorData &sensor = sensors.at(qsizetype(index));
            if (sensor.groupNames.isEmpty()) {
                return std::vector<PdfTable>{nameOnlyRow(sensor.name, style)};
            }
            return groupedLineRows(style, sensorText(sensor),
                                   characterLimitedLines(sensor.groupNames));
        });
}

PdfSection pushButtonSection(const ProtocolContext &context)
{
    const l10n::AppLocalizations &texts = context.texts;
    std::vector<const AcceptanceProtocolSwitchAssignmentData *> inputs;
    std::vector<std::size_t> rowCounts;
    // The couplers are flattened into one list of inputs, so the index the lambda gets runs across
    // coupler borders. The pointers lead into the context's data, which must not change while the
    // section is in use.
    for (const auto &coupler : context.data.switches) {
        for (const AcceptanceProtocolSwitchAssignmentData &input : coupler.assignments) {
            inputs.push_back(&input);
            // The same test as in the lambda below picks between one row and one per line; if the
            // two differed, itemRowsSection would leave rows out or ask for one that was not made.
            rowCounts.push_back(
                assignedNames(input).isEmpty()
                    ? 1
                    : std::max<std::size_t>(1, std::size_t(inputLines(texts, input).size())));
        }
    }
    const PdfTextStyle style = context.styles.body;
    const l10n::AppLocalizations *table = &texts;
    return itemRowsSection(
        context, QStringLiteral("1.8 ") + texts.simple_text_constant_switches(2),
        nameAssignmentTitles(context), rowCounts, [inputs, style, table](std::size_t index) {
            const AcceptanceProtocolSwitchAssignmentData &input = *inputs[index];
            if (assignedNames(input).isEmpty()) {
                // The gateway's built-in input has a fixed name of its own.
                return std::vector<PdfTable>{
                    nameOnlyRow(input.name == QLatin1String("button")
                                    ? table->simple_text_constant_internal_switch()
                                    : inputName(*table, input),
                                style)};
            }
            const QStringList lines = inputLines(*table, input);
            // The first row's text is replaced by function, blank line and first line, so the
            // function stands once per input; the further rows show their lines alone.
            return groupedLineRows(style, inputName(*table, input), lines,
                                   functionText(*table, input.function) + QStringLiteral(":\n\n")
                                       + lines.value(0));
        });
}

} // namespace orbilume::infrastructure
