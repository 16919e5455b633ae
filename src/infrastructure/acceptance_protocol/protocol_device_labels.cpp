/*
 * Cuts the label texts out of the interface id purely by position, without checking their content:
 * a third part "12345678AB01" gives the coupler "AB:01".
 */
#include "protocol_device_labels.h"

namespace orbilume::infrastructure {

domain::AcceptanceProtocolDeviceData protocolDeviceLabels(const QString &interfaceId,
                                                          const std::optional<QString> &daliAddress,
                                                          bool premium)
{
    domain::AcceptanceProtocolDeviceData labels;
    if (!premium) {
        labels.address = daliAddress.value_or(QString());
        return labels;
    }
    const QStringList parts = interfaceId.split(QLatin1Char('_'));
    // Sliced with mid() and left(), which stop at the text's end.
    const QString coupler = parts.value(2).mid(8);
    if (!coupler.isEmpty()) {
        labels.interfaceLabel = coupler.left(2) + QLatin1Char(':') + coupler.mid(2);
    }
    // split() returns at least one part even for an empty id, so constLast() is valid here.
    labels.lineLabel = parts.constLast().mid(2);
    // "7" becomes "07"; a longer address is kept whole.
    if (daliAddress) {
        labels.address = daliAddress->rightJustified(2, QLatin1Char('0'));
    }
    return labels;
}

} // namespace orbilume::infrastructure
