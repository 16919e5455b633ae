/*
 * Reads firmware versions out of text, prints them, and orders and hashes them. Parsing yields
 * either a complete version or the invalid one, never a partly read one. Ordering and hashing use
 * the same numbers as equality and leave edition and flavour out.
 */
#include "firmware_version.h"

#include <QHashFunctions>
#include <QRegularExpression>

namespace orbilume::domain {

QString toString(FirmwareEdition edition)
{
    switch (edition) {
    case FirmwareEdition::wifi: return QStringLiteral("FirmwareEdition.wifi");
    case FirmwareEdition::premium: return QStringLiteral("FirmwareEdition.premium");
    case FirmwareEdition::unknown: return QStringLiteral("FirmwareEdition.unknown");
    }
    // Reached only by a value that is no enumerator, for example one cast from an integer.
    return QStringLiteral("FirmwareEdition.unknown");
}

FirmwareVersion::FirmwareVersion(FirmwareEdition edition, int major, int minor, int patch, int rc,
                                 std::optional<int> build, QString flavour)
    : m_edition(edition)
    , m_major(major)
    , m_minor(minor)
    , m_patch(patch)
    , m_rc(rc)
    , m_build(build)
    , m_flavour(std::move(flavour))
{}

FirmwareVersion FirmwareVersion::parse(const QString &text, FirmwareEdition edition)
{
    // Without UseUnicodePropertiesOption, \d is the ASCII digits only.
    static const QRegularExpression pattern(
        QStringLiteral(R"((\d+)\.(\d+)\.(\d+)(-rc(\d+)(_(\d+))?)?)"));
    // The pattern is not anchored, so text around the version is skipped: "gw-1.15.1-rc7_3" yields
    // 1, 15, 1, 7 and 3.
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return invalid();
    }
    // A number that does not fit an int is no version: reading it as 0 would
    // make "1.99999999999.0" an old version instead of an unreadable one.
    bool fits = true;
    // Reads one captured number. A missing optional group counts as 0 and leaves fits alone, while
    // a single overflow clears fits for good.
    auto number = [&match, &fits](int group) {
        if (!match.hasCaptured(group)) {
            return 0;
        }
        bool ok = false;
        const int value = match.captured(group).toInt(&ok);
        fits = fits && ok;
        return value;
    };
    const int major = number(1);
    const int minor = number(2);
    const int patch = number(3);
    // Groups 4 and 6 wrap the "-rc" and "_" parts, so the digits themselves are in groups 5 and 7.
    const int rc = number(5);
    const int build = number(7);
    if (!fits) {
        return invalid();
    }
    const QString flavour =
        text.contains(QStringLiteral("dev")) ? QStringLiteral("dev") : QStringLiteral("std");
    // The build is set even when the text has none, so a parsed "0.0.0" has build 0 and differs
    // from the invalid version, which has no build.
    return FirmwareVersion(edition, major, minor, patch, rc, build, flavour);
}

QString FirmwareVersion::toString() const
{
    return QStringLiteral("%1.%2.%3-rc%4").arg(m_major).arg(m_minor).arg(m_patch).arg(m_rc);
}

bool operator>(const FirmwareVersion &a, const FirmwareVersion &b)
{
    if (a.m_major != b.m_major) {
        return a.m_major > b.m_major;
    }
    if (a.m_minor != b.m_minor) {
        return a.m_minor > b.m_minor;
    }
    if (a.m_patch != b.m_patch) {
        return a.m_patch > b.m_patch;
    }
    if (a.m_rc != b.m_rc) {
        return a.m_rc > b.m_rc;
    }
    // With all else equal, a version without a build is never greater and never smaller than one
    // that has a build.
    return a.m_build.has_value() && b.m_build.has_value() && *a.m_build > *b.m_build;
}

size_t qHash(const FirmwareVersion &version, size_t seed)
{
    // has_value() goes in separately because value_or(0) alone would give no build and build 0 the
    // same hash.
    return qHashMulti(seed, version.major(), version.minor(), version.patch(), version.rc(),
                      version.build().has_value(), version.build().value_or(0));
}

} // namespace orbilume::domain
