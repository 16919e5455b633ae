/*
 * Turns an identify event type into its text; a value outside the enumeration falls past the
 * switch and gives a null string.
 */
#include "identify_event.h"

namespace orbilume::application {

QString toString(IdentifyEventType type)
{
    switch (type) {
    case IdentifyEventType::identifyStart: return QStringLiteral("IdentifyEventType.identifyStart");
    case IdentifyEventType::identifyStop: return QStringLiteral("IdentifyEventType.identifyStop");
    }
    return {};
}

} // namespace orbilume::application
