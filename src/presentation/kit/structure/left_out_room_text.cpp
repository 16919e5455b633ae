/*
 * Turns the reasons why rooms were left out of an import into display text, one at a time or as a
 * counted summary.
 */
#include "left_out_room_text.h"

#include "l10n/app_localizations.h"

#include <QStringList>

#include <map>

namespace orbilume::presentation {

QString leftOutReasonText(domain::LeftOutRoom::Reason reason, const l10n::AppLocalizations &texts)
{
    using Reason = domain::LeftOutRoom::Reason;
    // The last reason leaves the switch for the final return, so every path returns a text and a
    // value outside the enumeration reads as too few corners.
    switch (reason) {
    case Reason::noLabel: return texts.structure_import_left_out_no_label();
    case Reason::emptyName: return texts.structure_import_left_out_empty_name();
    case Reason::noOutline: return texts.structure_import_left_out_no_outline();
    case Reason::outlineNamedByAnotherLabel:
        return texts.structure_import_left_out_named_by_another_label();
    case Reason::missingBlock: return texts.structure_import_left_out_missing_block();
    case Reason::tooFewCorners: break;
    }
    return texts.structure_import_left_out_too_few_corners();
}

QString noRoomsExplanation(const domain::ImportResult &result, const l10n::AppLocalizations &texts)
{
    if (result.roomLayerElements == 0) {
        return texts.structure_import_warning_no_rooms_subtitle();
    }
    if (result.leftOutRooms.empty()) {
        return texts.structure_import_warning_no_room_elements();
    }
    // The map sorts by enumerator value, so the lines keep one order whatever the order of the
    // rooms. Reasons A, B, A give "A (2)" and "B (1)".
    std::map<domain::LeftOutRoom::Reason, int> counts;
    for (const domain::LeftOutRoom &room : result.leftOutRooms) {
        ++counts[room.reason];
    }
    QStringList lines;
    for (const auto &[reason, count] : counts) {
        lines.append(leftOutReasonText(reason, texts) + QStringLiteral(" (")
                     + QString::number(count) + u')');
    }
    return lines.join(u'\n');
}

} // namespace orbilume::presentation
