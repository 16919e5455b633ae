/*
 * Joins localized parts into the label of a DALI line.
 */
#include "dali_line_text.h"

#include "l10n/app_localizations.h"

namespace orbilume::presentation {

QString daliLaneToString(domain::DaliLane lane, const l10n::AppLocalizations &texts)
{
    const QString line = lane == domain::DaliLane::lane2
                             ? texts.device_interface_management_dali_lane_2()
                             : texts.device_interface_management_dali_lane_1();
    return line + QStringLiteral(" (") + texts.simple_text_constant_dali() + QStringLiteral(")");
}

} // namespace orbilume::presentation
