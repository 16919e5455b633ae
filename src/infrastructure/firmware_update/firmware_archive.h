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

/// Unpacks a firmware archive (zip, tar, gzip: whatever libarchive reads)
/// into an existing, empty folder. Only regular files and folders are
/// written, and only below the folder: an entry with an absolute name or a
/// ".." part, a link or a device fails the whole archive, as does a
/// truncated or damaged one. On failure the folder may hold a part of the
/// archive; the caller unpacks into a folder of its own and discards it.
void unpackFirmwareArchive(const QString &archivePath, const QString &targetFolder);

} // namespace orbilume::infrastructure
