/*
 * Validates host names label by label. The constructor runs the same static check that callers can
 * use without an exception, so a constructed Hostname always holds accepted text.
 */
#include "hostname.h"

#include "domain/text_rules.h"

#include <QStringList>

namespace orbilume::domain {

namespace {

constexpr qsizetype kMaxLength = 255;
constexpr qsizetype kMaxLabelLength = 63;

bool isValidLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > kMaxLabelLength) {
        return false;
    }
    if (label.front() == u'-' || label.back() == u'-') {
        return false;
    }
    for (const QChar c : label) {
        const char16_t u = c.unicode();
        if (!isAsciiLetter(u) && !isAsciiDigit(u) && u != u'-') {
            return false;
        }
    }
    return true;
}

} // namespace

Hostname::Hostname(QString text)
    : m_text(std::move(text))
{
    // Checks the member, since text has already been moved from.
    if (const auto reason = isHostnameValid(m_text); reason != InputErrorReason::none) {
        throw InputError::forHostname(reason);
    }
}

InputErrorReason Hostname::isHostnameValid(const QString &text)
{
    if (text.isEmpty()) {
        return InputErrorReason::empty;
    }
    // The limit counts a final full stop too, as it is removed only below.
    if (text.size() > kMaxLength) {
        return InputErrorReason::invalid;
    }
    QStringView rest(text);
    // Only one full stop is dropped: "a.b." passes, while "a.." and "." leave an empty label and
    // are invalid.
    if (rest.endsWith(u'.')) {
        rest.chop(1);
    }
    for (const auto label : rest.split(u'.')) {
        if (!isValidLabel(label)) {
            return InputErrorReason::invalid;
        }
    }
    return InputErrorReason::none;
}

} // namespace orbilume::domain
