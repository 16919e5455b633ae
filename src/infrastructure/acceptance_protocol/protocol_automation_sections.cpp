/*
 * Builds two numbered sections of the report, the schedules and the threshold switches. Each
 * section function first collects pointers to its items in print order, then gives `headedRows` a
 * title, the column titles, the number of rows and a function that makes the table of one row from
 * its index. Those row functions own copies of the pointer lists but not the objects behind them,
 * which must still exist whenever a row is built. Schedules take one row per entry and are framed
 * as groups; switches take one plain row each.
 */
#include "protocol_context.h"
#include "protocol_sections.h"
#include "protocol_tables.h"

#include "l10n/app_localizations.h"

#include <algorithm>

namespace orbilume::infrastructure {

namespace {

using domain::ScheduleEntry;
using domain::ScheduleEvent;
using domain::Weekday;

QString weekdayText(const l10n::AppLocalizations &texts, Weekday day)
{
    switch (day) {
    case Weekday::mon: return texts.simple_text_constant_monday_short();
    case Weekday::tue: return texts.simple_text_constant_tuesday_short();
    case Weekday::wed: return texts.simple_text_constant_wednesday_short();
    case Weekday::thu: return texts.simple_text_constant_thursday_short();
    case Weekday::fri: return texts.simple_text_constant_friday_short();
    case Weekday::sat: return texts.simple_text_constant_saturday_short();
    case Weekday::sun: return texts.simple_text_constant_sunday_short();
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new day is not handled.
    return {};
}

// The names follow the iteration order of `days`, separated by commas; no days give an empty text.
QString weekdaysText(const l10n::AppLocalizations &texts, const domain::Weekdays &days)
{
    QStringList names;
    for (const Weekday day : days) {
        names.append(weekdayText(texts, day));
    }
    return names.join(QStringLiteral(", "));
}

// Lists an event's settings one to a line, beginning with the type label: seven lines for an astro
// event, five for an absolute time. An event of neither kind keeps just the label. Without
// weekdays, the line for their names stays in place but is empty.
QString eventText(const l10n::AppLocalizations &texts, const ScheduleEvent &event)
{
    const QString colon = QStringLiteral(":");
    const QString colonBlank = QStringLiteral(": ");
    QStringList lines{texts.event_configuration_schedule_type() + colon};
    if (const auto *astro = event.as<ScheduleEvent::Astro>()) {
        lines << (astro->type == domain::AstroEventType::sunrise
                      ? texts.simple_text_constant_sunrise()
                      : texts.simple_text_constant_sunset())
              << texts.simple_text_constant_weekdays() + colon
              << weekdaysText(texts, astro->weekdays)
              << texts.event_configuration_not_earlier_than() + colonBlank
                     + astro->minTime.timeString()
              << texts.event_configuration_not_later_than() + colonBlank
                     + astro->maxTime.timeString()
              << texts.simple_text_constant_time_offset_minutes() + colonBlank
                     + QString::number(astro->offset);
    } else if (const auto *absolute = event.as<ScheduleEvent::AbsoluteTime>()) {
        lines << texts.event_configuration_time_and_weekday()
              << texts.simple_text_constant_weekdays() + colon
              << weekdaysText(texts, absolute->weekdays)
              << texts.simple_text_constant_time() + colonBlank + absolute->time.timeString();
    }
    // `PdfFonts::lines` honours these breaks before it wraps at blanks, so each setting starts on
    // a new line of the cell even when an earlier one is wrapped.
    return lines.join(QLatin1Char('\n'));
}

} // namespace

PdfSection scheduleSection(const ProtocolContext &context)
{
    const l10n::AppLocalizations &texts = context.texts;
    // One printed row: an entry with its schedule and its place in the group. Of three entries,
    // the first has only `first` set, the second neither flag and the third only `last`; a single
    // entry has both.
    struct Row
    {
        const domain::AcceptanceProtocolSequenceData *schedule;
        const ScheduleEntry *entry;
        bool first;
        bool last;
    };
    // A schedule without entries prints no row.
    std::vector<Row> rows;
    for (const auto &schedule : context.data.sequences) {
        const auto &entries = schedule.entries.toVector();
        for (std::size_t index = 0; index < entries.size(); ++index) {
            rows.push_back({&schedule, &entries[index], index == 0, index + 1 == entries.size()});
        }
    }
    const PdfTextStyle style = context.styles.body;
    // Despite its name this points to the localized texts. The row function copies the pointer and
    // so does not refer to this function's locals, but the localizations must outlive it.
    const l10n::AppLocalizations *table = &texts;
    // The section number is part of a fixed text, not counted, so moving or adding a section means
    // changing it by hand.
    return headedRows(
        context, QStringLiteral("1.10 ") + texts.simple_text_constant_schedule(),
        columnTitles(context,
                     {texts.simple_text_constant_name(), texts.simple_text_constant_event(),
                      texts.simple_text_constant_action()}),
        rows.size(), [rows, style, table](std::size_t index) {
            const Row &row = rows[index];
            // Event and action form a nested table of two equal columns, which keeps them side by
            // side in a frame of their own next to the schedule's name.
            PdfTable entry;
            entry.rows = {{PdfCell::padded(eventText(*table, row.entry->event), style),
                           PdfCell::padded(row.entry->output.name, style)}};
            PdfTable result;
            // The name is printed only beside the first entry; the following rows leave it blank
            // and so read as a continuation of the same schedule.
            result.rows = {{PdfCell::padded(row.first ? row.schedule->name : QString(), style),
                            PdfCell::nested(std::move(entry))}};
            // The nested table has its own full frame: no line between columns.
            result.frame = groupedRowFrame(row.first, row.last, false);
            // The name gets 0.25 / 0.75, a third of the width, and the nested table two thirds,
            // which it halves. At 300 pt all three columns are 100 pt wide; changing one weight
            // alone would make them unequal.
            result.firstColumnWeight = 0.25;
            result.columnWeight = 0.5;
            return result;
        });
}

PdfSection thresholdSwitchSection(const ProtocolContext &context)
{
    const l10n::AppLocalizations &texts = context.texts;
    // Sorting pointers leaves the context's data in its own order and copies no items.
    std::vector<const domain::AcceptanceProtocolThresholdSwitchData *> switches;
    for (const auto &item : context.data.thresholdSwitches) {
        switches.push_back(&item);
    }
    // Switches with equal names keep their order from the data, so the same data gives the same
    // report. The comparison is case-sensitive by character code, not by language: "Zone" comes
    // before "attic".
    std::stable_sort(switches.begin(), switches.end(),
                     [](const auto *a, const auto *b) { return a->name.compare(b->name) < 0; });
    const PdfTextStyle style = context.styles.body;
    return headedRows(context, QStringLiteral("1.11 ") + texts.simple_text_constant_threshold(2),
                      columnTitles(context, {texts.simple_text_constant_name(),
                                             texts.threshold_switch_details_turn_on_value(),
                                             texts.threshold_switch_details_turn_off_value(),
                                             texts.simple_text_constant_sensors(1),
                                             texts.threshold_switch_details_switch_on_scene(),
                                             texts.threshold_switch_details_switch_off_scene()}),
                      switches.size(), [switches, style](std::size_t index) {
                          const auto &item = *switches[index];
                          PdfTable row;
                          // The cells must follow the order of the six column titles above, since
                          // only their position ties a value to its title. With the default
                          // weights each gets a sixth of the width.
                          row.rows = {{PdfCell::padded(item.name, style),
                                       PdfCell::padded(QString::number(item.switchOnValue), style),
                                       PdfCell::padded(QString::number(item.switchOffValue), style),
                                       PdfCell::padded(item.sensorName, style),
                                       PdfCell::padded(item.switchOnSceneName, style),
                                       PdfCell::padded(item.switchOffSceneName, style)}};
                          return row;
                      });
}

} // namespace orbilume::infrastructure
