/*
 * Walks two texts with one index each, comparing digit runs as whole numbers and other code units
 * one by one. The first difference decides, except that a difference in leading zeros is only
 * remembered and used when all else is equal. Digit runs are never converted to an integer, so a
 * long run cannot overflow.
 */
#include "natural_compare.h"

#include "text_rules.h"

namespace orbilume::domain {

namespace {

/// End of the digit run starting at `begin`.
qsizetype digitRunEnd(const QString &text, qsizetype begin)
{
    qsizetype end = begin;
    while (end < text.size() && isAsciiDigit(text.at(end).unicode())) {
        ++end;
    }
    return end;
}

int sign(qsizetype value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

int naturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    int zeroTieBreak = 0;
    while (i < a.size() && j < b.size()) {
        const char16_t ca = a.at(i).unicode();
        const char16_t cb = b.at(j).unicode();
        if (isAsciiDigit(ca) && isAsciiDigit(cb)) {
            const qsizetype endA = digitRunEnd(a, i);
            const qsizetype endB = digitRunEnd(b, j);
            qsizetype startA = i;
            qsizetype startB = j;
            // Stops before the last digit, so "000" keeps one zero and has the same value as "0".
            while (startA < endA - 1 && a.at(startA) == u'0') {
                ++startA;
            }
            while (startB < endB - 1 && b.at(startB) == u'0') {
                ++startB;
            }
            // Without leading zeros the longer run is the larger number.
            const qsizetype lengthA = endA - startA;
            const qsizetype lengthB = endB - startB;
            if (lengthA != lengthB) {
                return sign(lengthA - lengthB);
            }
            for (qsizetype k = 0; k < lengthA; ++k) {
                const char16_t da = a.at(startA + k).unicode();
                const char16_t db = b.at(startB + k).unicode();
                if (da != db) {
                    return da < db ? -1 : 1;
                }
            }
            // Only the first run with differing zeros counts: "a01b1" against "a1b01" sets 1 at
            // the first run and keeps it.
            if (zeroTieBreak == 0 && (startA - i) != (startB - j)) {
                zeroTieBreak = sign((startA - i) - (startB - j));
            }
            // The runs may differ in length, so each index jumps to its own end: "007" advances by
            // 3, "7" by 1.
            i = endA;
            j = endB;
            continue;
        }
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // At least one text is used up here. The one with text left sorts later, and this outranks the
    // zeros: "a01" comes before "a1b".
    const qsizetype restA = a.size() - i;
    const qsizetype restB = b.size() - j;
    if (restA != restB) {
        return sign(restA - restB);
    }
    return zeroTieBreak;
}

} // namespace orbilume::domain
