#pragma once

#include <QString>

#include <stdexcept>

namespace orbilume::infrastructure {

/// An archive that cannot be unpacked completely and safely.
class FirmwareArchiveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The most entries a firmware archive may hold (an update is one
/// description file and its image pieces).
inline constexpr int kMaxFirmwareEntries = 4096;
/// What a firmware archive may unpack to: at most this many times its own
/// size plus the slack, and never more than the absolute bound.
inline constexpr qint64 kMaxFirmwareExpansion = 16;
inline constexpr qint64 kFirmwareUnpackSlack = qint64(1) << 20;
inline constexpr qint64 kMaxFirmwareUnpackedBytes = qint64(8) << 30;

/// Unpacks a firmware archive (zip, tar, gzip: whatever libarchive reads)
/// into an existing, empty folder. Only regular files and folders are
/// written, and only below the folder: an entry with an absolute name or a
/// ".." part, a link or a device fails the whole archive, as does a
/// truncated or damaged one, or one beyond the bounds above (counted as the
/// entries' full sizes, holes of sparse entries included: a sparse entry is
/// written to its full size). On failure the folder may hold a part of the
/// archive; the caller unpacks into a folder of its own and discards it.
void unpackFirmwareArchive(const QString &archivePath, const QString &targetFolder);

} // namespace orbilume::infrastructure
